#pragma once
// The page's files for the dev server: the packed table, or a folder on disk
// (--assets DIR) so a rebuilt page is served without relinking.

#include <optional>
#include <string>
#include <string_view>

namespace korvalo::devserver {

struct AssetFile {
  std::string data;
  std::string content_type;
};

// Maps a decoded URL path to a relative file path: "/" is "index.html"; empty,
// "." and ".." segments, backslashes and NUL bytes are refused.
std::optional<std::string> ResolveAssetPath(std::string_view url_path);

std::string_view ContentTypeOf(std::string_view path);

class AssetSource {
 public:
  // An empty dir serves the packed table.
  explicit AssetSource(std::string dir) : dir_(std::move(dir)) {}
  std::optional<AssetFile> Get(std::string_view url_path) const;

 private:
  std::string dir_;
};

}  // namespace korvalo::devserver
