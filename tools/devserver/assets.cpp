#include "tools/devserver/assets.hpp"

#include <fstream>
#include <sstream>

#include "internal/embed/embed.hpp"

namespace korvalo::devserver {

std::optional<std::string> ResolveAssetPath(std::string_view p) {
  if (p.empty() || p.front() != '/') return std::nullopt;
  p.remove_prefix(1);
  if (p.empty()) return std::string("index.html");
  if (p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string_view seg = p.substr(start, slash == std::string_view::npos ? p.size() - start
                                                                           : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::string(p);
}

std::string_view ContentTypeOf(std::string_view path) {
  struct Entry {
    std::string_view ext, type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},                  {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},               {".woff", "font/woff"},
      {".txt", "text/plain; charset=utf-8"},  {".map", "application/json"},
      {".webp", "image/webp"},
  };
  for (const auto& e : kTypes) {
    if (path.ends_with(e.ext)) return e.type;
  }
  return "application/octet-stream";
}

std::optional<AssetFile> AssetSource::Get(std::string_view url_path) const {
  auto rel = ResolveAssetPath(url_path);
  if (!rel) return std::nullopt;
  AssetFile out;
  out.content_type = std::string(ContentTypeOf(*rel));
  if (dir_.empty()) {
    const embed::File* f = embed::Find(embed::Assets(), *rel);
    if (f == nullptr) return std::nullopt;
    out.data.assign(f->data);
    return out;
  }
  std::ifstream in(dir_ + "/" + *rel, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  out.data = std::move(ss).str();
  return out;
}

}  // namespace korvalo::devserver
