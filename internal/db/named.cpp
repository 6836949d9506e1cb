/*
 * Indexes, once per process, every statement in the packed query files under the key (file path,
 * name taken from its "-- name:" line). NamedQuery looks statements up in that index. PrepareNamed
 * compiles a list of them on a DBTX so that bad names or bad SQL show up early.
 */
#include "internal/db/named.hpp"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "internal/embed/embed.hpp"
#include "internal/text/trim.hpp"

namespace korvalo::db {
namespace {

// (file, name) → statement text; every view points into the packed files.
using Table = std::map<std::pair<std::string_view, std::string_view>, std::string_view>;

// Indexes every packed queries.sql once.
Table BuildTable() {
  Table t;
  constexpr std::string_view kMarker = "-- name:";
  for (const auto& f : embed::QueryFiles()) {
    std::string_view s = f.data;
    // Text before the first marker in a file is ignored.
    size_t pos = s.find(kMarker);
    while (pos != std::string_view::npos) {
      size_t eol = s.find('\n', pos);
      // A marker on the last line without a newline gets an empty body.
      if (eol == std::string_view::npos) eol = s.size();
      std::string_view name =
          text::TrimSpace(s.substr(pos + kMarker.size(), eol - pos - kMarker.size()));
      size_t next = s.find(kMarker, eol);
      // The body runs from the end of the name line up to the next marker, or to the end of the
      // file.
      std::string_view body =
          s.substr(eol, (next == std::string_view::npos ? s.size() : next) - eol);
      body = text::TrimSpace(body);
      // emplace keeps the first body when a name repeats within one file.
      t.emplace(std::pair(f.path, name), body);
      pos = next;
    }
  }
  return t;
}

}  // namespace

std::string_view NamedQuery(std::string_view file, std::string_view name) {
  // A function-local static, so the table is built on first use, once, with thread-safe
  // initialisation.
  static const Table table = BuildTable();
  auto it = table.find(std::pair(file, name));
  return it == table.end() ? std::string_view() : it->second;
}

Status PrepareNamed(DBTX& db, std::string_view file, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    std::string context = fmt::format("prepare query {} of {}", name, file);
    std::string_view sql = NamedQuery(file, name);
    // An empty view stands for "unknown", so a name whose body is empty is also reported as not
    // found.
    if (sql.empty()) return Fail(context + ": not found");
    if (auto s = db.Prepare(sql); !s) return FailWrapped(context, s.error());
  }
  return {};
}

}  // namespace korvalo::db
