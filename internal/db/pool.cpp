#include "internal/db/pool.hpp"

namespace korvalo::db {

Conn::~Conn() {
  if (conn_ && pool_) pool_->Return(std::move(conn_));
}

Result<int64_t> Conn::Exec(std::string_view sql, Params params) {
  return conn_->Run(sql, params, Connection::Mode::kExec, nullptr);
}

Status Conn::Query(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = conn_->Run(sql, params, Connection::Mode::kQuery, &on_row);
  if (!r) return std::unexpected(r.error());
  return {};
}

Status Conn::QueryRow(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = conn_->Run(sql, params, Connection::Mode::kQueryRow, &on_row);
  if (!r) return std::unexpected(r.error());
  return {};
}

Status Conn::Prepare(std::string_view sql) { return conn_->Prepare(sql); }

Status Conn::ExecScript(std::string_view sql) { return conn_->ExecScript(sql); }

Result<std::unique_ptr<Tx>> Tx::Begin(Conn conn) {
  if (auto s = conn.ExecScript("BEGIN"); !s) return std::unexpected(s.error());
  return std::unique_ptr<Tx>(new Tx(std::move(conn)));
}

Tx::~Tx() {
  if (!done_) (void)Rollback();
}

Status Tx::Commit() {
  auto s = conn_.ExecScript("COMMIT");
  if (s) done_ = true;
  return s;
}

Status Tx::Rollback() {
  done_ = true;
  if (conn_.connection().InAutocommit()) return {};
  return conn_.ExecScript("ROLLBACK");
}

Result<int64_t> Tx::Exec(std::string_view sql, Params params) { return conn_.Exec(sql, params); }
Status Tx::Query(std::string_view sql, Params params, const RowFn& on_row) {
  return conn_.Query(sql, params, on_row);
}
Status Tx::QueryRow(std::string_view sql, Params params, const RowFn& on_row) {
  return conn_.QueryRow(sql, params, on_row);
}
Status Tx::Prepare(std::string_view sql) { return conn_.Prepare(sql); }

Pool::~Pool() { Close(); }

Result<std::unique_ptr<Connection>> Pool::Borrow() {
  {
    std::lock_guard lock(mu_);
    if (closed_) return Fail("sql: database is closed");
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  return Connection::Open(path_);
}

void Pool::Return(std::unique_ptr<Connection> c) {
  // A connection never goes back with a transaction open.
  if (!c->InAutocommit()) (void)c->ExecScript("ROLLBACK");
  std::lock_guard lock(mu_);
  if (closed_) return;  // c closes here
  idle_.push_back(std::move(c));
}

Result<int64_t> Pool::Run(std::string_view sql, Params params, Connection::Mode mode,
                          const RowFn* on_row) {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  auto r = (*c)->Run(sql, params, mode, on_row);
  Return(std::move(*c));
  return r;
}

Result<int64_t> Pool::Exec(std::string_view sql, Params params) {
  return Run(sql, params, Connection::Mode::kExec, nullptr);
}

Status Pool::Query(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = Run(sql, params, Connection::Mode::kQuery, &on_row);
  if (!r) return std::unexpected(r.error());
  return {};
}

Status Pool::QueryRow(std::string_view sql, Params params, const RowFn& on_row) {
  auto r = Run(sql, params, Connection::Mode::kQueryRow, &on_row);
  if (!r) return std::unexpected(r.error());
  return {};
}

Status Pool::Prepare(std::string_view sql) {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  auto s = (*c)->Prepare(sql);
  Return(std::move(*c));
  return s;
}

Result<Conn> Pool::Acquire() {
  auto c = Borrow();
  if (!c) return std::unexpected(c.error());
  return Conn(this, std::move(*c));
}

Result<std::unique_ptr<Tx>> Pool::Begin() {
  auto c = Acquire();
  if (!c) return std::unexpected(c.error());
  return Tx::Begin(std::move(*c));
}

void Pool::Close() {
  std::vector<std::unique_ptr<Connection>> idle;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    idle.swap(idle_);
  }
}

}  // namespace korvalo::db
