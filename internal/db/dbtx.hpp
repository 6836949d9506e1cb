#pragma once
// DBTX: what a Queries object needs of the database. Implemented by the pool
// (one borrowed connection per statement), a held connection and a transaction.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "internal/error.hpp"

struct sqlite3_stmt;

namespace korvalo::db {

// The message of a single-row read that found no row.
inline constexpr std::string_view kNoRows = "sql: no rows in result set";

// A positional statement parameter. Text is bound as a copy, so the view only
// has to live for the call.
using Param = std::variant<std::nullptr_t, int64_t, std::string_view>;

inline Param Nullable(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  return std::string_view(*v);
}

// The current row of a stepping statement; valid only inside the row callback.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
  int64_t Int(int col) const;
  bool IsNull(int col) const;
  // The column as text; empty for NULL. Valid until the callback returns.
  std::string_view Text(int col) const;
  // The column as text, nullopt for NULL. Valid until the callback returns.
  std::optional<std::string_view> NullableView(int col) const;

 private:
  sqlite3_stmt* stmt_;
};

using RowFn = std::function<Status(const Row&)>;
// Receives the rows of a list one at a time as views of type View (valid only
// during the call); a failure stops the list.
template <typename View>
using RowSink = std::function<Status(const View&)>;
using Params = std::initializer_list<Param>;

class DBTX {
 public:
  virtual ~DBTX() = default;
  // Runs a statement; returns the number of rows it changed.
  virtual Result<int64_t> Exec(std::string_view sql, Params params) = 0;
  // Runs a query and calls on_row for every row; a failing callback stops it.
  virtual Status Query(std::string_view sql, Params params, const RowFn& on_row) = 0;
  // Runs a query for exactly one row; fails with kNoRows when there is none.
  // Further rows are not read.
  virtual Status QueryRow(std::string_view sql, Params params, const RowFn& on_row) = 0;
  // Compiles the statement (and caches it); fails with the engine's message.
  virtual Status Prepare(std::string_view sql) = 0;
  // Runs fn on one connection inside a BEGIN IMMEDIATE transaction, so a
  // read-compare-write in fn sees no other writer between its statements
  // (other writers wait for it within the busy timeout). Commits when fn
  // succeeds and rolls back when it fails; returns fn's failure unchanged, or
  // the engine's message when the transaction cannot begin or commit. Inside
  // a transaction already, fn joins it.
  virtual Status InImmediateTx(const std::function<Status(DBTX&)>& fn) = 0;
};

}  // namespace korvalo::db

namespace korvalo::db {

// Runs a single-row query and scans the row into a T.
template <typename T, typename Scan>
Result<T> QueryOne(DBTX& db, std::string_view sql, Params params, Scan scan) {
  T out{};
  auto s = db.QueryRow(sql, params, [&](const Row& r) -> Status {
    out = scan(r);
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return out;
}

// Runs a query and scans every row into a vector of T; a failure returns no rows.
template <typename T, typename Scan>
Result<std::vector<T>> QueryAll(DBTX& db, std::string_view sql, Params params, Scan scan) {
  std::vector<T> out;
  auto s = db.Query(sql, params, [&](const Row& r) -> Status {
    out.push_back(scan(r));
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return out;
}

}  // namespace korvalo::db
