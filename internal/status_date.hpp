#pragma once
// The update of a record whose last-update date follows its status
// (applications and leads).

#include <fmt/format.h>

#include <cstdint>
#include <functional>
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
    std::string last_update =
        status != stored->Status ? sys::Today() : stored->LastUpdateDate.value_or("");
    Result<Record> r = write(q, std::move(last_update));
    if (!r) return FailWrapped(update_context, r.error());
    updated = std::move(*r);
    wrote = true;
    return {};
  });
  if (!s && !began) return FailWrapped(get_context, s.error());    // beginning
  if (!s && wrote) return FailWrapped(update_context, s.error());  // committing
  if (!s) return std::unexpected(s.error());
  return updated;
}

}  // namespace korvalo
