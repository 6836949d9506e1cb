/*
 * Wraps one SQLite connection and its cache of prepared statements. Two factory functions open the
 * handle, and each parameterized statement goes through Run. Run takes a compiled statement from a
 * cache keyed by its SQL text, binds the parameters in order, steps it to the end and hands each
 * row to an optional callback as a Row view. A scoped guard resets and unbinds the statement on
 * every exit path, so the cached statement is ready for the next Run. Cached statements are
 * finalized in the destructor before the handle is closed. ExecScript skips the cache for
 * parameterless, multi-statement text.
 */
#include "internal/db/sqlite_connection.hpp"

#include <sqlite3.h>

namespace korvalo::db {
namespace {

// Resets a statement when the run ends, however it ends.
struct ResetGuard {
  sqlite3_stmt* stmt;
  ~ResetGuard() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

// A NULL column reads as 0 here, so callers that must tell NULL from zero check IsNull first.
int64_t Row::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

bool Row::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

// The view points into SQLite's own buffer and is valid only until the next step or reset of the
// statement, so a RowFn must copy what it keeps.
std::string_view Row::Text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  // A NULL column gives a null pointer and comes out as an empty view, the same as stored empty
  // text; NullableView is the way to tell the two apart.
  if (p == nullptr) return {};
  return std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

std::optional<std::string_view> Row::NullableView(int col) const {
  if (IsNull(col)) return std::nullopt;
  return Text(col);
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const std::string& path,
                                                                 int busy_timeout_ms) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still allocate a handle, and its message is more specific than the generic
    // text for rc; closing a null handle is a no-op.
    std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close_v2(raw);
    return Fail(msg);
  }
  sqlite3_extended_result_codes(raw, 1);
  // The object takes ownership before any further setup, so an early return below destroys it and
  // closes the handle.
  std::unique_ptr<SqliteConnection> conn(new SqliteConnection(raw));
  sqlite3_busy_timeout(raw, busy_timeout_ms);
  // Foreign keys are off by default in SQLite and can only be switched per
  // connection; cascades depend on it.
  if (auto s = conn->ExecScript("PRAGMA foreign_keys = ON"); !s) return std::unexpected(s.error());
  return conn;
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::OpenReadOnly(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close_v2(raw);
    return Fail(msg);
  }
  sqlite3_extended_result_codes(raw, 1);
  return std::unique_ptr<SqliteConnection>(new SqliteConnection(raw));
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

Error SqliteConnection::LastError() const { return Error{sqlite3_errmsg(db_)}; }

Result<sqlite3_stmt*> SqliteConnection::Statement(std::string_view sql) {
  // TextHash together with std::equal_to<> lets a string_view find a std::string key without
  // building a temporary string.
  if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // Only the first statement in sql is compiled, and the tail is not used; the persistent flag
  // suits a statement that stays cached for the connection's lifetime.
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) return std::unexpected(LastError());
  // Text that holds only whitespace or comments compiles with SQLITE_OK but gives no statement.
  if (stmt == nullptr) return Fail("empty statement");
  // The key is an owning copy, because the caller's view may not outlive the cache.
  cache_.emplace(std::string(sql), stmt);
  return stmt;
}

// Compiles and caches sql ahead of its first Run, so a syntax error is reported at this point.
Status SqliteConnection::Prepare(std::string_view sql) {
  auto st = Statement(sql);
  if (!st) return std::unexpected(st.error());
  return {};
}

Result<int64_t> SqliteConnection::Run(std::string_view sql, Params params, Mode mode,
                                      const RowFn* on_row) {
  auto st = Statement(sql);
  if (!st) return std::unexpected(st.error());
  sqlite3_stmt* stmt = *st;
  // The guard is created before binding, so a failed bind or a failed callback also leaves the
  // statement reset and unbound.
  ResetGuard guard{stmt};
  // SQLite numbers parameters from 1.
  int idx = 1;
  for (const Param& p : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(p)) {
      rc = sqlite3_bind_null(stmt, idx);
    } else if (auto* i = std::get_if<int64_t>(&p)) {
      rc = sqlite3_bind_int64(stmt, idx, *i);
    } else {
      auto s = std::get<std::string_view>(p);
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view only needs to live for
      // this call.
      rc = sqlite3_bind_text64(stmt, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return std::unexpected(LastError());
    ++idx;
  }
  bool got_row = false;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return std::unexpected(LastError());
    // Rows produced in exec mode are stepped through but ignored.
    if (mode == Mode::kExec) continue;
    // A single-row read still steps to the end, so that a write with
    // RETURNING finishes (and commits) before the statement is reset.
    if (mode == Mode::kQueryRow && got_row) continue;
    got_row = true;
    if (on_row != nullptr) {
      if (auto s = (*on_row)(Row(stmt)); !s) return std::unexpected(s.error());
    }
  }
  if (mode == Mode::kQueryRow && !got_row) return Fail(std::string(kNoRows));
  // The changes count is read only after the statement has stepped to SQLITE_DONE.
  if (mode == Mode::kExec) return sqlite3_changes64(db_);
  return 0;
}

Status SqliteConnection::ExecScript(std::string_view sql) {
  // sqlite3_exec needs a NUL-terminated string, which a string_view does not guarantee.
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message is copied into the Error before the SQLite-allocated buffer is freed.
    Error e{err ? err : sqlite3_errstr(rc)};
    sqlite3_free(err);
    return std::unexpected(std::move(e));
  }
  return {};
}

bool SqliteConnection::InAutocommit() const { return sqlite3_get_autocommit(db_) != 0; }

}  // namespace korvalo::db
