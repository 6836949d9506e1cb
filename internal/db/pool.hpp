#pragma once
// The database handle: a pool of connections to one file, shared by every
// Queries object. Thread-safe. Each statement borrows an idle connection (or
// opens a new one) for its own length and gives it back with no transaction
// open and no statement stepping.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/db/sqlite_connection.hpp"

namespace korvalo::db {

class Pool;

// The statement calls of DBTX over one Run, shared by the pool, a held
// connection and a transaction.
class Runner : public DBTX {
 public:
  Result<int64_t> Exec(std::string_view sql, Params params) final;
  Status Query(std::string_view sql, Params params, const RowFn& on_row) final;
  Status QueryRow(std::string_view sql, Params params, const RowFn& on_row) final;

 protected:
  // Runs sql on a connection as SqliteConnection::Run does.
  virtual Result<int64_t> Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                              const RowFn* on_row) = 0;
};

// A connection held by one user until destroyed, then returned to the pool.
// Implements DBTX on that one connection. Not thread-safe.
class BorrowedConnection : public Runner {
 public:
  BorrowedConnection(Pool* pool, std::unique_ptr<SqliteConnection> c)
      : pool_(pool), conn_(std::move(c)) {}
  ~BorrowedConnection() override;
  BorrowedConnection(BorrowedConnection&&) = default;

  Status Prepare(std::string_view sql) override;
  Status InImmediateTx(const std::function<Status(DBTX&)>& fn) override;
  // Runs a parameterless script of one or more statements.
  Status ExecScript(std::string_view sql);
  SqliteConnection& connection() { return *conn_; }

 protected:
  Result<int64_t> Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                      const RowFn* on_row) override;

 private:
  Pool* pool_;
  std::unique_ptr<SqliteConnection> conn_;
};

// How a transaction takes its locks: kDeferred at its first statement,
// kImmediate (the write lock) at once.
enum class TxMode { kDeferred, kImmediate };

// A transaction on a held connection; rolls back on destruction unless committed.
class Tx : public Runner {
 public:
  // Begins on conn, which the Tx holds until it is destroyed.
  static Result<std::unique_ptr<Tx>> Begin(BorrowedConnection conn,
                                           TxMode mode = TxMode::kDeferred);
  // Begins on a connection the caller goes on holding after the Tx.
  // REQUIRES: conn outlives the Tx.
  static Result<std::unique_ptr<Tx>> BeginOn(BorrowedConnection& conn,
                                             TxMode mode = TxMode::kDeferred);
  ~Tx() override;
  Status Commit();
  Status Rollback();
  // Runs a parameterless script of one or more statements in the transaction.
  Status ExecScript(std::string_view sql) { return conn_->ExecScript(sql); }

  Status Prepare(std::string_view sql) override;
  // fn joins this transaction.
  Status InImmediateTx(const std::function<Status(DBTX&)>& fn) override;

 protected:
  Result<int64_t> Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                      const RowFn* on_row) override;

 private:
  explicit Tx(BorrowedConnection& conn) : conn_(&conn) {}
  std::optional<BorrowedConnection> owned_;  // set when the Tx holds the connection
  BorrowedConnection* conn_;
  bool done_ = false;
};

class Pool : public Runner {
 public:
  // Makes a pool over path; no connection is opened until the first statement.
  // Every connection waits up to busy_timeout_ms for another one's lock.
  explicit Pool(std::string path, int busy_timeout_ms = kBusyTimeoutMs)
      : path_(std::move(path)), busy_timeout_ms_(busy_timeout_ms) {}
  ~Pool() override;

  Status Prepare(std::string_view sql) override;
  // Runs fn in a transaction begun with TxMode::kImmediate on one held connection.
  Status InImmediateTx(const std::function<Status(DBTX&)>& fn) override;

  // Holds one connection until the returned BorrowedConnection is destroyed.
  Result<BorrowedConnection> Acquire();
  Result<std::unique_ptr<Tx>> Begin(TxMode mode = TxMode::kDeferred);
  // Closes every idle connection; later statements fail. Call once no
  // statement is running.
  void Close();
  const std::string& path() const { return path_; }

 protected:
  Result<int64_t> Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                      const RowFn* on_row) override;

 private:
  friend class BorrowedConnection;
  Result<std::unique_ptr<SqliteConnection>> Borrow();
  void Return(std::unique_ptr<SqliteConnection> c);

  const std::string path_;
  const int busy_timeout_ms_;
  std::mutex mu_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;  // guarded by mu_
  bool closed_ = false;                                  // guarded by mu_
};

}  // namespace korvalo::db
