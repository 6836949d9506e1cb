/*
 * Brings a database's schema up to date from a list of migrations and records each applied version
 * as a row in a version table. Up borrows one connection from the pool and has Pending create the
 * version table if needed and pick the migrations above the highest recorded version. It then
 * splits every pending file into statements and hands each file to Apply in list order, which runs
 * the file together with the insert of its version row. table_checked_ is shared by all calls:
 * once the table has been found or created, later calls skip the probe.
 */
#include "internal/db/migrate.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace korvalo::db {
namespace {

// The version table, named and laid out as existing database files hold it.
constexpr std::string_view kVersionTable = "goose_db_version";
// Succeeds only when the table exists and holds its version-0 row; a missing table or a missing
// row both fail the QueryRow (the latter with kNoRows), and either one sends EnsureVersionTable on
// to create the table.
const std::string kProbeVersionTable =
    fmt::format("SELECT version_id FROM {} WHERE version_id = 0 LIMIT 1", kVersionTable);
// Seeded with the version-0 row, so a new database reports version 0 and the probe above succeeds
// on the next call; it holds two statements, so it runs through ExecScript.
const std::string kCreateVersionTable = fmt::format(
    "CREATE TABLE {0} (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  version_id INTEGER NOT NULL,\n"
    "  is_applied INTEGER NOT NULL,\n"
    "  tstamp TIMESTAMP DEFAULT (datetime('now'))\n"
    ");\n"
    "INSERT INTO {0} (version_id, is_applied) VALUES (0, 1);",
    kVersionTable);
const std::string kListVersions = fmt::format("SELECT version_id FROM {}", kVersionTable);
// COALESCE turns the NULL that MAX gives over no rows into 0.
const std::string kMaxVersion =
    fmt::format("SELECT COALESCE(MAX(version_id), 0) FROM {}", kVersionTable);
// Marks one version applied; on the transaction path it shares the file's transaction, so a file
// that fails leaves no version row.
const std::string kRecordVersion =
    fmt::format("INSERT INTO {} (version_id, is_applied) VALUES (?, 1)", kVersionTable);

}  // namespace

Status Migrator::EnsureVersionTable(BorrowedConnection& conn) {
  // Once this Migrator has found or created the table, later calls return without running any
  // statement.
  if (table_checked_) return {};
  auto probe = conn.QueryRow(kProbeVersionTable, {}, [](const Row&) -> Status { return {}; });
  if (probe) {
    table_checked_ = true;
    return {};
  }
  // An immediate transaction takes the write lock as it begins, so a writer
  // on another connection is waited for within the connection's busy timeout
  // and no retry is needed.
  auto tx = Tx::BeginOn(conn, TxMode::kImmediate);
  if (!tx) return FailWrapped("create version table", tx.error());
  auto s = (*tx)->ExecScript(kCreateVersionTable);
  if (s) s = (*tx)->Commit();
  if (!s) return FailWrapped("create version table", s.error());
  table_checked_ = true;
  return {};
}

Result<std::vector<const Migration*>> Migrator::Pending(BorrowedConnection& conn) {
  if (auto s = EnsureVersionTable(conn); !s) return std::unexpected(s.error());
  std::vector<int64_t> applied;
  auto s = conn.Query(kListVersions, {}, [&](const Row& r) -> Status {
    applied.push_back(r.Int(0));
    return {};
  });
  if (!s) return std::unexpected(s.error());
  // Sorted so binary_search can test membership below; the last entry is the current version, e.g.
  // applied {0, 1, 3} gives 3.
  std::sort(applied.begin(), applied.end());
  int64_t current = applied.empty() ? 0 : applied.back();
  std::vector<const Migration*> pending;
  for (const auto& m : migrations_) {
    // With {0, 1, 3} applied, migrations 1 and 3 are skipped as done, but migration 2 fails the
    // whole call before anything is applied; pending keeps the order of migrations_.
    if (m.version > current) {
      pending.push_back(&m);
    } else if (!std::binary_search(applied.begin(), applied.end(), m.version)) {
      return Fail(
          fmt::format("migration {} ({}) is older than the current version {} and was "
                      "never applied",
                      m.version, m.name, current));
    }
  }
  return pending;
}

Result<bool> Migrator::HasPending() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  auto p = Pending(*conn);
  if (!p) return std::unexpected(p.error());
  return !p->empty();
}

Result<int64_t> Migrator::CurrentVersion() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  // Ensured first so a new database answers 0 from its version-0 row instead of failing on a
  // missing table.
  if (auto s = EnsureVersionTable(*conn); !s) return std::unexpected(s.error());
  int64_t v = 0;
  auto s = conn->QueryRow(kMaxVersion, {}, [&](const Row& r) -> Status {
    v = r.Int(0);
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return v;
}

Status Migrator::Apply(BorrowedConnection& conn, const Migration& m,
                       const ParsedMigration& parsed) {
  // Every failure goes through fail, which prefixes the file name, e.g. "migration 2_bad.sql: no
  // such table: nope".
  auto fail = [&](const Error& e) -> Status {
    // Leave the connection as we found it: no open transaction (a file that
    // opens its own) and foreign keys on (a file that switched them off).
    if (!conn.connection().InAutocommit()) (void)conn.ExecScript("ROLLBACK");
    if (parsed.no_transaction) (void)conn.ExecScript("PRAGMA foreign_keys = ON");
    return FailWrapped(fmt::format("migration {}", m.name), e);
  };
  // Runs outside a Tx, so each statement takes effect as it runs unless the file opens its own
  // transaction; that transaction is rolled back by fail.
  if (parsed.no_transaction) {
    for (const auto& stmt : parsed.statements) {
      if (auto s = conn.ExecScript(stmt); !s) return fail(s.error());
    }
    if (auto r = conn.Exec(kRecordVersion, {m.version}); !r) return fail(r.error());
    return {};
  }
  // The statements and the version row commit together, or are undone by fail's ROLLBACK, as the
  // failing-file test checks.
  auto tx = Tx::BeginOn(conn);
  if (!tx) return fail(tx.error());
  for (const auto& stmt : parsed.statements) {
    if (auto s = (*tx)->ExecScript(stmt); !s) return fail(s.error());
  }
  if (auto r = (*tx)->Exec(kRecordVersion, {m.version}); !r) return fail(r.error());
  if (auto s = (*tx)->Commit(); !s) return fail(s.error());
  return {};
}

Status Migrator::Up() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  auto pending = Pending(*conn);
  if (!pending) return std::unexpected(pending.error());
  // Every pending file is split before anything is applied.
  std::vector<ParsedMigration> parsed;
  // Because every file is split first, one file that cannot be split stops the run with nothing
  // applied: 5_bad.sql in the test keeps 4_ok.sql out as well.
  for (const Migration* m : *pending) {
    auto p = SplitStatements(m->name, m->source, /*up=*/true);
    if (!p) return std::unexpected(p.error());
    parsed.push_back(std::move(*p));
  }
  // pending and parsed share indexes; the first failing Apply returns, and earlier files stay
  // committed.
  for (size_t i = 0; i < pending->size(); ++i) {
    if (auto s = Apply(*conn, *(*pending)[i], parsed[i]); !s) return s;
  }
  return {};
}

}  // namespace korvalo::db
