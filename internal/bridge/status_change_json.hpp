#pragma once
// JSON form of a status-change row: {"id", [record key,] "from_status",
// "to_status", "changed_on", "changed_at"}, from_status null for the first.

#include <string_view>

#include "internal/bridge/json.hpp"
#include "internal/status_change.hpp"

namespace korvalo::bridge {

// record_key names the record's id ("job_application_id") in lists that mix
// records; empty leaves it out (one record's own history).
template <typename Change>
void WriteStatusChange(JsonWriter& w, const Change& c, std::string_view record_key = {}) {
  w.StartObject();
  Key(w, "id");
  w.Int64(c.ID);
  if (!record_key.empty()) {
    Key(w, record_key);
    w.Int64(c.RecordID);
  }
  Key(w, "from_status");
  if (c.FromStatus) {
    WriteText(w, *c.FromStatus);
  } else {
    w.Null();
  }
  Key(w, "to_status");
  WriteText(w, c.ToStatus);
  Key(w, "changed_on");
  WriteText(w, c.ChangedOn);
  Key(w, "changed_at");
  WriteText(w, c.ChangedAt);
  w.EndObject();
}

}  // namespace korvalo::bridge
