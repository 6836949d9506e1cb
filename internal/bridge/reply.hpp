#pragma once
// How a bound operation's result is written into the response body: a record,
// a list, a list read row by row (Rows), or nothing. The binder (bind.hpp)
// picks the writer by the operation's return type.

#include <functional>
#include <vector>

#include "internal/bridge/args.hpp"
#include "internal/bridge/json.hpp"
#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"

namespace korvalo::bridge {

// Writes an operation's result with write(w, value), or fails the call with
// the operation's message as a RuntimeError.
template <typename T, typename Write>
CallStatus Reply(JsonWriter& w, const Result<T>& r, Write write) {
  if (!r) return RuntimeError(r.error());
  write(w, *r);
  return {};
}

// A list to be read row by row: read(each) calls each(const View&) for every
// row while the statement steps (the view is valid only during the call) and
// returns the statement's failure. No record is built on the way:
//
//   Handler::ListLeads()  returns Rows{read = Service::Each}
//     → ReplyRows          calls read with a sink that writes each row
//     → Service::Each      wraps a failure ("list leads: ...")
//     → Queries::EachLead  steps the named statement
//     → Scan<LeadView>     views the row's columns, no copy
//     → write(w, view)     the JsonWriter appends the row to the body buffer
//     → Registry::Handle   answers the body, or only the error body on failure
template <typename View>
struct Rows {
  std::function<Status(const db::RowSink<View>&)> read;
};

// Writes a list as an array, row by row as it is read, or null when it has no
// rows. A failure of the read fails the call; whatever was written is
// dropped with it.
template <typename View, typename Write>
CallStatus ReplyRows(JsonWriter& w, const Rows<View>& rows, Write write) {
  bool any = false;
  Status s = rows.read([&](const View& row) -> Status {
    if (!any) w.StartArray();
    any = true;
    write(w, row);
    return {};
  });
  if (!s) return RuntimeError(s.error());
  if (any) w.EndArray();
  return {};
}

// Writes a list as an array, or null when it is empty.
template <typename T, typename Write>
CallStatus ReplyList(JsonWriter& w, const Result<std::vector<T>>& r, Write write) {
  if (!r) return RuntimeError(r.error());
  if (r->empty()) return {};
  w.StartArray();
  for (const T& x : *r) write(w, x);
  w.EndArray();
  return {};
}

// An operation that returns nothing: null, or its failure.
inline CallStatus ReplyStatus(const Status& s) {
  if (!s) return RuntimeError(s.error());
  return {};
}

}  // namespace korvalo::bridge
