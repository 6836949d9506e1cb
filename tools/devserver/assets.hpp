#pragma once
// The page's files for the dev server: the packed table, or a folder on disk
// (--assets DIR) so a rebuilt page is served without relinking. Paths are
// resolved by the same rules as the app's custom scheme.

#include <optional>
#include <string>
#include <string_view>

namespace korvalo::devserver {

struct AssetFile {
  std::string data;
  std::string content_type;
};

class AssetSource {
 public:
  // An empty dir serves the packed table.
  explicit AssetSource(std::string dir) : dir_(std::move(dir)) {}
  std::optional<AssetFile> Get(std::string_view url_path) const;

 private:
  std::string dir_;
};

}  // namespace korvalo::devserver
