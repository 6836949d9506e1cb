#pragma once
// The database handle: a pool of connections to one file, shared by every
// Queries object. Thread-safe. Each statement borrows an idle connection (or
// opens a new one) for its own length and gives it back with no transaction
// open and no statement stepping.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal/db/conn.hpp"
#include "internal/db/dbtx.hpp"

namespace korvalo::db {

class Pool;

// A connection held by one user until destroyed, then returned to the pool.
// Implements DBTX on that one connection. Not thread-safe.
class Conn : public DBTX {
 public:
  Conn(Pool* pool, std::unique_ptr<Connection> c) : pool_(pool), conn_(std::move(c)) {}
  ~Conn() override;
  Conn(Conn&&) = default;

  Result<int64_t> Exec(std::string_view sql, Params params) override;
  Status Query(std::string_view sql, Params params, const RowFn& on_row) override;
  Status QueryRow(std::string_view sql, Params params, const RowFn& on_row) override;
  Status Prepare(std::string_view sql) override;
  // Runs a parameterless script of one or more statements.
  Status ExecScript(std::string_view sql);
  Connection& connection() { return *conn_; }

 private:
  Pool* pool_;
  std::unique_ptr<Connection> conn_;
};

// A transaction on a held connection; rolls back on destruction unless committed.
class Tx : public DBTX {
 public:
  static Result<std::unique_ptr<Tx>> Begin(Conn conn);
  ~Tx() override;
  Status Commit();
  Status Rollback();

  Result<int64_t> Exec(std::string_view sql, Params params) override;
  Status Query(std::string_view sql, Params params, const RowFn& on_row) override;
  Status QueryRow(std::string_view sql, Params params, const RowFn& on_row) override;
  Status Prepare(std::string_view sql) override;

 private:
  explicit Tx(Conn conn) : conn_(std::move(conn)) {}
  Conn conn_;
  bool done_ = false;
};

class Pool : public DBTX {
 public:
  // Makes a pool over path; no connection is opened until the first statement.
  explicit Pool(std::string path) : path_(std::move(path)) {}
  ~Pool() override;

  Result<int64_t> Exec(std::string_view sql, Params params) override;
  Status Query(std::string_view sql, Params params, const RowFn& on_row) override;
  Status QueryRow(std::string_view sql, Params params, const RowFn& on_row) override;
  Status Prepare(std::string_view sql) override;

  // Holds one connection until the returned Conn is destroyed.
  Result<Conn> Acquire();
  Result<std::unique_ptr<Tx>> Begin();
  // Closes every idle connection; later statements fail. Call once no
  // statement is running.
  void Close();
  const std::string& path() const { return path_; }

 private:
  friend class Conn;
  Result<std::unique_ptr<Connection>> Borrow();
  void Return(std::unique_ptr<Connection> c);
  Result<int64_t> Run(std::string_view sql, Params params, Connection::Mode mode,
                      const RowFn* on_row);

  const std::string path_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Connection>> idle_;  // guarded by mu_
  bool closed_ = false;                            // guarded by mu_
};

}  // namespace korvalo::db
