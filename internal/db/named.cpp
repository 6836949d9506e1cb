#include "internal/db/named.hpp"

#include <map>
#include <string>

#include "internal/embed/embed.hpp"
#include "internal/text/trim.hpp"

namespace korvalo::db {
namespace {

using Table = std::map<std::string, std::string_view, std::less<>>;

// Indexes every packed queries.sql once: "<file>\n<name>" → statement text.
Table BuildTable() {
  Table t;
  constexpr std::string_view kMarker = "-- name:";
  for (const auto& f : embed::QueryFiles()) {
    std::string_view s = f.data;
    size_t pos = s.find(kMarker);
    while (pos != std::string_view::npos) {
      size_t eol = s.find('\n', pos);
      if (eol == std::string_view::npos) eol = s.size();
      std::string_view name = text::TrimSpace(s.substr(pos + kMarker.size(), eol - pos - kMarker.size()));
      size_t next = s.find(kMarker, eol);
      std::string_view body = s.substr(eol, (next == std::string_view::npos ? s.size() : next) - eol);
      body = text::TrimSpace(body);
      t.emplace(std::string(f.path) + "\n" + std::string(name), body);
      pos = next;
    }
  }
  return t;
}

}  // namespace

std::string_view NamedQuery(std::string_view file, std::string_view name) {
  static const Table table = BuildTable();
  std::string key(file);
  key.push_back('\n');
  key.append(name);
  auto it = table.find(key);
  return it == table.end() ? std::string_view() : it->second;
}

}  // namespace korvalo::db
