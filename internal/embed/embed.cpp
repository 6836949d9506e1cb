/*
 * Looks up an embedded file by path with a binary search, so each list passed in must be sorted by
 * path.
 */
#include "internal/embed/embed.hpp"

#include <algorithm>

namespace korvalo::embed {

const File* Find(std::span<const File> files, std::string_view path) {
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const File& f, std::string_view p) { return f.path < p; });
  if (it == files.end() || it->path != path) return nullptr;
  return &*it;
}

}  // namespace korvalo::embed
