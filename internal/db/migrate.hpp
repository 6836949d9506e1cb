#pragma once
// The schema-migration runner: numbered SQL files packed into the program,
// split into statements by marker comment lines, applied in version order and
// recorded in the goose_db_version table (whose layout existing files hold).
//
// Marker lines (not indented; keyword case-insensitive):
//   -- +korvalo Up | Down | NO TRANSACTION | StatementBegin | StatementEnd

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/db/pool.hpp"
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

class Migrator {
 public:
  // REQUIRES: pool outlives the Migrator.
  Migrator(Pool& pool, std::vector<Migration> migrations)
      : pool_(pool), migrations_(std::move(migrations)) {}

  // Creates the version table (with its version-0 row) when it is missing and
  // reports whether any migration is pending.
  Result<bool> HasPending();
  // Applies the pending migrations in order on one connection, stopping at the
  // first failing file; earlier files stay applied and recorded.
  Status Up();
  // The largest applied version (0 for a new table).
  Result<int64_t> CurrentVersion();

 private:
  Status EnsureVersionTable(BorrowedConnection& conn);
  Result<std::vector<const Migration*>> Pending(BorrowedConnection& conn);
  Status Apply(BorrowedConnection& conn, const Migration& m, const ParsedMigration& parsed);

  Pool& pool_;
  std::vector<Migration> migrations_;
  bool table_checked_ = false;
};

}  // namespace korvalo::db
