#pragma once
// The schema-migration runner: applies migration files (migration_file.hpp)
// in version order and records them in the goose_db_version table (whose
// layout existing files hold).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/db/migration_file.hpp"
#include "internal/db/pool.hpp"
#include "internal/embed/embed.hpp"
#include "internal/error.hpp"

namespace korvalo::db {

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
