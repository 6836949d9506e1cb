#pragma once
// The create and update of a record whose last-update date and status
// history follow its status (applications and leads).

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "internal/error.hpp"
#include "internal/sys/clock.hpp"

namespace korvalo {

// Replaces record id in one immediate transaction of queries: get reads the
// stored record, write(q, last_update) writes the new one with status, where
// last_update is today when status differs from the stored status, else the
// stored date (a null one as a present empty text, as the row was read).
// A changed status also adds a status-change row (Queries::CreateStatusChange)
// in the same transaction, so the history never disagrees with the record: a
// failed update writes neither, and overlapping updates add rows in the order
// they commit.
// Calls overlap (a drop on the board while a dialog saves): reading and
// writing in one transaction, the date is never decided from a status another
// call has changed meanwhile. Fails with "get <what> <id>: ..." up to the read
// (beginning the transaction included), with "update <what> <id>: ..." from
// the write on (committing included).
template <typename Queries, typename Record, typename Write>
Result<Record> UpdateWithStatusDate(Queries& queries, std::string_view what, int64_t id,
                                    std::string_view status,
                                    Result<Record> (Queries::*get)(int64_t), Write write) {
  const std::string get_context = fmt::format("get {} {}", what, id);
  const std::string update_context = fmt::format("update {} {}", what, id);
  Record updated;
  bool began = false;
  bool wrote = false;
  auto s = queries.InImmediateTx([&](Queries& q) -> Status {
    began = true;
    auto stored = std::invoke(get, q, id);
    if (!stored) return FailWrapped(get_context, stored.error());
    const bool changed = status != stored->Status;
    const std::string today = changed ? sys::Today() : std::string();
    std::string last_update = changed ? today : stored->LastUpdateDate.value_or("");
    Result<Record> r = write(q, std::move(last_update));
    if (!r) return FailWrapped(update_context, r.error());
    if (changed) {
      auto h = q.CreateStatusChange(id, stored->Status, status, today);
      if (!h) return FailWrapped(update_context, h.error());
    }
    updated = std::move(*r);
    wrote = true;
    return {};
  });
  if (!s && !began) return FailWrapped(get_context, s.error());    // beginning
  if (!s && wrote) return FailWrapped(update_context, s.error());  // committing
  if (!s) return std::unexpected(s.error());
  return updated;
}

// Creates a record with create(q) and its first status-change row (from
// null to its status, on changed_on: the record's own last-update date) in
// one immediate transaction of queries. Fails with "<context>: ..." and
// writes nothing when either cannot be written.
template <typename Queries, typename Create>
auto CreateWithFirstStatus(Queries& queries, std::string_view context, std::string_view changed_on,
                           Create create) -> decltype(create(queries)) {
  decltype(create(queries)) created;
  auto s = queries.InImmediateTx([&](Queries& q) -> Status {
    created = create(q);
    if (!created) return std::unexpected(created.error());
    return q.CreateStatusChange(created->ID, std::nullopt, created->Status, changed_on);
  });
  if (!s) return FailWrapped(context, s.error());
  return created;
}

}  // namespace korvalo
