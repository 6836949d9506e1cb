#pragma once
// Files packed into the executable at build time (see cmake/embed.cmake).

#include <span>
#include <string_view>

namespace korvalo::embed {

struct File {
  std::string_view path;  // relative to the packed folder, '/'-separated, no leading slash
  std::string_view data;
};

// The migration files of migrations/, sorted by path.
std::span<const File> Migrations();
// The queries.sql of every entity, as "<entity dir>/queries.sql".
std::span<const File> QueryFiles();
// The built page (frontend/dist, or a placeholder when it was not built).
// Linked only into the programs that serve the page.
std::span<const File> Assets();

// Returns the file with the given path, or nullptr.
const File* Find(std::span<const File> files, std::string_view path);

}  // namespace korvalo::embed
