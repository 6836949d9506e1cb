#pragma once
// One SQLite connection with its cache of prepared statements. Not thread-safe:
// the pool hands a connection to one user at a time.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "internal/db/dbtx.hpp"

struct sqlite3;

namespace korvalo::db {

class SqliteConnection {
 public:
  // Opens path read-write (creating it), switches foreign keys on and sets the
  // busy timeout before the connection is used for anything else.
  static Result<std::unique_ptr<SqliteConnection>> Open(const std::string& path,
                                                        int busy_timeout_ms);
  // Opens an existing file read-only (nothing is created or written), for
  // reading a copy of the database.
  static Result<std::unique_ptr<SqliteConnection>> OpenReadOnly(const std::string& path);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  enum class Mode { kExec, kQuery, kQueryRow };
  // Runs sql with params; for kExec returns the rows changed, otherwise 0.
  // The statement is always reset before returning, so nothing keeps stepping.
  Result<int64_t> Run(std::string_view sql, Params params, Mode mode, const RowFn* on_row);
  // Runs a script of statements without parameters (migrations).
  Status ExecScript(std::string_view sql);
  Status Prepare(std::string_view sql);
  // True when no transaction is open.
  bool InAutocommit() const;
  // The engine's handle, for the calls DBTX does not cover (the backup API).
  sqlite3* raw() const { return db_; }

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  Result<sqlite3_stmt*> Statement(std::string_view sql);
  Error LastError() const;

  // Looked up by the statement's text without copying it.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> cache_;
};

// Busy timeout of every connection: overlapping calls wait for each other.
inline constexpr int kBusyTimeoutMs = 5000;

}  // namespace korvalo::db
