/*
 * Resolves a URL path to a page file and its content type. It reads from the packed table when no
 * folder was given, otherwise from disk under the folder. A path that cannot be resolved, an entry
 * that is not found or a read that fails yields no file.
 */
#include "tools/devserver/assets.hpp"

#include "internal/embed/embed.hpp"
#include "internal/shell/asset_path.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::devserver {

std::optional<AssetFile> AssetSource::Get(std::string_view url_path) const {
  auto rel = shell::AssetRelativePath(url_path);
  if (!rel) return std::nullopt;
  AssetFile out;
  out.content_type = std::string(shell::ContentTypeFor(*rel));
  if (dir_.empty()) {
    const embed::File* f = embed::Find(embed::Assets(), *rel);
    if (f == nullptr) return std::nullopt;
    out.data.assign(f->data);
    return out;
  }
  auto data = sys::ReadFile(dir_ + "/" + *rel);
  if (!data) return std::nullopt;
  out.data = std::move(*data);
  return out;
}

}  // namespace korvalo::devserver
