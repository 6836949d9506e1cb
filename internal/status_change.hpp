#pragma once
// One step of a record's path through its statuses (applications and leads):
// from_status is null for the first row, written when the record is created.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/nullable_text.hpp"

namespace korvalo {

template <typename Text, typename Opt>
struct StatusChangeFields {
  int64_t ID = 0;
  int64_t RecordID = 0;  // the application or lead
  Opt FromStatus;
  Text ToStatus;
  Text ChangedOn;  // local calendar date, YYYY-MM-DD
  Text ChangedAt;  // UTC time stamp
};
using StatusChange = StatusChangeFields<std::string, NullableText>;
// Valid only inside the row callback that receives it.
using StatusChangeView = StatusChangeFields<std::string_view, NullableTextView>;

// Columns: id, record id, from_status, to_status, changed_on, changed_at.
template <typename R = StatusChange>
R ScanStatusChange(const db::Row& r) {
  R c;
  c.ID = r.Int(0);
  c.RecordID = r.Int(1);
  c.FromStatus = r.NullableView(2);
  c.ToStatus = r.Text(3);
  c.ChangedOn = r.Text(4);
  c.ChangedAt = r.Text(5);
  return c;
}

// The statements of both entities' histories, each given its SQL text.

// Inserts a row: record id went from `from` (nullopt for a new record) to
// `to` on changed_on.
inline Status InsertStatusChange(db::DBTX& db, std::string_view sql, int64_t id,
                                 const NullableText& from, std::string_view to,
                                 std::string_view changed_on) {
  auto r = db.Exec(sql, {id, db::Nullable(from), to, changed_on});
  if (!r) return std::unexpected(r.error());
  return {};
}

// The rows of one record (sql takes its id).
inline Result<std::vector<StatusChange>> ListStatusChanges(db::DBTX& db, std::string_view sql,
                                                           int64_t id) {
  return db::QueryAll<StatusChange>(db, sql, {id}, ScanStatusChange<>);
}

// Every row of sql handed to each as a view while the statement steps.
inline Status EachStatusChange(db::DBTX& db, std::string_view sql,
                               const db::RowSink<StatusChangeView>& each) {
  return db.Query(sql, {}, [&](const db::Row& r) {
    return each(ScanStatusChange<StatusChangeView>(r));
  });
}

}  // namespace korvalo
