#pragma once
// Migration files: numbered SQL files packed into the program, split into
// statements by marker comment lines.
//
// Marker lines (not indented; keyword case-insensitive):
//   -- +korvalo Up | Down | NO TRANSACTION | StatementBegin | StatementEnd

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/embed/embed.hpp"
#include "internal/error.hpp"

namespace korvalo::db {

struct Migration {
  int64_t version;
  std::string name;  // file name
  std::string_view source;
};

struct ParsedMigration {
  std::vector<std::string> statements;  // of the requested section, in order
  bool no_transaction = false;
};

// Splits a migration file's text; up selects the forward or backward section.
// Fails on a missing Up marker, text before it, an unknown marker keyword or a
// statement without its closing semicolon.
Result<ParsedMigration> SplitStatements(std::string_view name, std::string_view text, bool up);

// Finds the migrations among files (top-level "*.sql" with a positive decimal
// version before the first underscore), sorted by version. Fails on two files
// with one version or when there are none.
Result<std::vector<Migration>> CollectMigrations(std::span<const embed::File> files);

}  // namespace korvalo::db
