/*
 * Implements the connection pool and the two objects that hold a connection. Runner's three
 * statement calls forward to each subclass's Run with a mode. Pool::Run borrows a connection for
 * one statement and gives it back, while Acquire wraps a connection in a BorrowedConnection that
 * returns it on destruction. Tx begins a transaction on a BorrowedConnection, either owning it or
 * borrowing the caller's, and rolls back on destruction unless committed. Return rolls back any
 * open transaction before a connection goes idle, and Close empties the idle list so connections
 * given back afterwards are dropped.
 */
#include "internal/db/pool.hpp"

namespace korvalo::db {

Result<int64_t> Runner::Exec(std::string_view sql, Params params) {
  return Run(sql, params, SqliteConnection::Mode::kExec, nullptr);
}

Status Runner::Query(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = Run(sql, params, SqliteConnection::Mode::kQuery, &on_row);
  // Query and QueryRow drop Run's integer result and keep only the status.
  if (!r) return std::unexpected(r.error());
  return {};
}

Status Runner::QueryRow(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = Run(sql, params, SqliteConnection::Mode::kQueryRow, &on_row);
  if (!r) return std::unexpected(r.error());
  return {};
}

BorrowedConnection::~BorrowedConnection() {
  // A moved-from object has a null conn_, so only the last owner gives the connection back.
  if (conn_ && pool_) pool_->Return(std::move(conn_));
}

Result<int64_t> BorrowedConnection::Run(std::string_view sql, Params params,
                                        SqliteConnection::Mode mode, const RowFn* on_row) {
  return conn_->Run(sql, params, mode, on_row);
}

Status BorrowedConnection::Prepare(std::string_view sql) { return conn_->Prepare(sql); }

Status BorrowedConnection::ExecScript(std::string_view sql) { return conn_->ExecScript(sql); }

Status BorrowedConnection::InImmediateTx(const std::function<Status(DBTX&)>& fn) {
  // Already inside a transaction: fn joins it, and no nested BEGIN is issued.
  if (!conn_->InAutocommit()) return fn(*this);
  if (auto s = ExecScript("BEGIN IMMEDIATE"); !s) return s;
  if (auto s = fn(*this); !s) {
    // Rolls back only if the transaction is still open, and returns fn's error, not the
    // rollback's.
    if (!conn_->InAutocommit()) (void)ExecScript("ROLLBACK");
    return s;
  }
  return ExecScript("COMMIT");
}

// Does not take the connection; conn_ points at the caller's object.
Result<std::unique_ptr<Tx>> Tx::BeginOn(BorrowedConnection& conn, TxMode mode) {
  auto s = conn.ExecScript(mode == TxMode::kImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
  if (!s) return std::unexpected(s.error());
  return std::unique_ptr<Tx>(new Tx(conn));
}

Result<std::unique_ptr<Tx>> Tx::Begin(BorrowedConnection conn, TxMode mode) {
  auto tx = BeginOn(conn, mode);
  // On failure the local conn is destroyed at return, giving the connection back to the pool. On
  // success the Tx still points at this local, so it is moved into owned_ and conn_ is repointed
  // before the local goes away.
  if (!tx) return tx;
  (*tx)->owned_.emplace(std::move(conn));
  (*tx)->conn_ = &*(*tx)->owned_;
  return tx;
}

Tx::~Tx() {
  if (!done_) (void)Rollback();
}

Status Tx::Commit() {
  auto s = conn_->ExecScript("COMMIT");
  // done_ is set only when COMMIT succeeds, so after a failed COMMIT the destructor still rolls
  // back.
  if (s) done_ = true;
  return s;
}

Status Tx::Rollback() {
  // Set first, so the destructor never tries again even if ROLLBACK fails; if the engine has
  // already ended the transaction, nothing is sent.
  done_ = true;
  if (conn_->connection().InAutocommit()) return {};
  return conn_->ExecScript("ROLLBACK");
}

Result<int64_t> Tx::Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                        const RowFn* on_row) {
  return conn_->connection().Run(sql, params, mode, on_row);
}

Status Tx::Prepare(std::string_view sql) { return conn_->Prepare(sql); }

// fn runs in this transaction as it is, even if it was begun deferred.
Status Tx::InImmediateTx(const std::function<Status(DBTX&)>& fn) { return fn(*this); }

Pool::~Pool() { Close(); }

Result<std::unique_ptr<SqliteConnection>> Pool::Borrow() {
  {
    std::lock_guard lock(mu_);
    if (closed_) return Fail("sql: database is closed");
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // A new connection is opened outside mu_, and there is no cap here on how many can exist.
  return SqliteConnection::Open(path_, busy_timeout_ms_);
}

// The rollback runs before mu_ is taken, its failure is ignored, and the connection is kept idle
// all the same.
void Pool::Return(std::unique_ptr<SqliteConnection> c) {
  // A connection never goes back with a transaction open.
  if (!c->InAutocommit()) (void)c->ExecScript("ROLLBACK");
  std::lock_guard lock(mu_);
  if (closed_) return;  // c closes here
  idle_.push_back(std::move(c));
}

Result<int64_t> Pool::Run(std::string_view sql, Params params, SqliteConnection::Mode mode,
                          const RowFn* on_row) {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  auto r = (*c)->Run(sql, params, mode, on_row);
  // The connection goes back whether or not the statement succeeded.
  Return(std::move(*c));
  return r;
}

Status Pool::Prepare(std::string_view sql) {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  auto s = (*c)->Prepare(sql);
  Return(std::move(*c));
  return s;
}

Status Pool::InImmediateTx(const std::function<Status(DBTX&)>& fn) {
  auto tx = Begin(TxMode::kImmediate);
  if (!tx) return std::unexpected(tx.error());
  if (auto s = fn(**tx); !s) return s;  // the Tx rolls back as it goes
  return (*tx)->Commit();
}

Result<BorrowedConnection> Pool::Acquire() {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  return BorrowedConnection(this, std::move(*c));
}

Result<std::unique_ptr<Tx>> Pool::Begin(TxMode mode) {
  auto c = Acquire();
  if (!c) return std::unexpected(c.error());
  return Tx::Begin(std::move(*c), mode);
}

void Pool::Close() {
  // Idle connections are swapped out under the lock and destroyed when this vector leaves scope,
  // outside the lock.
  std::vector<std::unique_ptr<SqliteConnection>> idle;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    idle.swap(idle_);
  }
}

}  // namespace korvalo::db
