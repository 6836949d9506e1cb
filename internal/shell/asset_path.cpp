#include "internal/shell/asset_path.hpp"

#include <optional>
#include <string>

namespace korvalo::shell {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size()) return std::nullopt;
    int hi = HexValue(in[i + 1]);
    int lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// Every segment must be a plain name: dot segments and empty segments could
// only come from a crafted request, never from the page.
bool PlainSegments(std::string_view rel) {
  if (rel.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t end = rel.find('/', start);
    std::string_view seg =
        rel.substr(start, end == std::string_view::npos ? rel.npos : end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (Lower(s[i]) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> AssetRelativePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  auto decoded = PercentDecode(path.substr(1));
  if (!decoded) return std::nullopt;
  std::string rel = std::move(*decoded);
  if (rel.empty()) rel = "index.html";
  if (rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  if (!PlainSegments(rel)) return std::nullopt;
  return rel;
}

const embed::File* ResolveAsset(std::span<const embed::File> files, std::string_view path) {
  auto rel = AssetRelativePath(path);
  if (!rel) return nullptr;
  return embed::Find(files, *rel);
}

std::string_view ContentTypeFor(std::string_view file_path) {
  struct Type {
    std::string_view ext;
    std::string_view mime;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  };
  for (const Type& t : kTypes) {
    if (EndsWithNoCase(file_path, t.ext)) return t.mime;
  }
  return "application/octet-stream";
}

}  // namespace korvalo::shell
