#pragma once
// Service: validation, optional values, the last-update date and wrapping of
// failures for leads (the CSV import lives here too, in csv_import.cpp).
// Stateless besides its Queries; thread-safe.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/error.hpp"
#include "internal/lead/import_progress.hpp"
#include "internal/lead/queries.hpp"
#include "internal/lead/skipped_rows.hpp"
#include "internal/nullable_text.hpp"

namespace korvalo::lead {

struct CreateInput {
  std::string BusinessName;
  NullableText Category;
  NullableText Location;
  NullableText ContactChannel;
  NullableText ContactHandle;
  NullableText Source;
  NullableText ProjectType;
  std::string Status;
  NullableText DealValue;
  NullableText NextFollowUpDate;
  NullableText Notes;
};
using UpdateInput = CreateInput;

struct ImportResult {
  int64_t Imported = 0;
  SkippedRows Skipped;  // in file order
  // The last record handled when a stop was asked for; 0 when the import ran
  // to the end. Not part of the result's JSON.
  int64_t StoppedAfterRow = 0;
};

// The header an import file must have (after trimming each name).
inline constexpr std::array<std::string_view, 7> kImportHeader = {
    "business_name",  "category", "location",    "contact_channel",
    "contact_handle", "source",   "project_type"};

class Service {
 public:
  explicit Service(Queries& q) : q_(&q) {}

  // Validates, stores with last_update_date = today.
  Result<Lead> Create(const CreateInput& in);
  // Every lead, newest created first, ties by higher id (the leads export);
  // fails with "list leads: ...".
  Result<std::vector<Lead>> List();
  // Every lead, newest created first, ties by higher id, handed to each row
  // by row as views, with no record built; fails with "list leads: ...", or
  // with each's failure.
  Status Each(const db::RowSink<LeadView>& each);
  // Replaces the whole row; last_update_date moves to today only when the
  // status changes.
  Result<Lead> Update(int64_t id, const UpdateInput& in);
  // The status changes of lead id, oldest first (none for an unknown id).
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id);
  // Every lead's status changes, oldest first, row by row as views.
  Status EachStatusChange(const db::RowSink<StatusChangeView>& each);
  // Deleting a lead deletes its status changes.
  Status Delete(int64_t id);

  // Imports leads from the bytes of a CSV file (csv_import.cpp): the header
  // must match kImportHeader; every further record becomes a lead with status
  // "Scraped" and today's date, inserted with its first status-change row by
  // its own transaction (each commits on its own, so leads inserted before a
  // failure stay). Records that cannot be
  // imported are skipped with a reason. Fails only when the header cannot be
  // read ("read csv header: ...") or does not match ("csv header must be
  // exactly: ..."); then nothing was written. With a control, the import
  // records its counts there after each record and ends early, before its
  // next record, once a stop is requested.
  Result<ImportResult> ImportCSV(std::string_view data, ImportControl* control = nullptr);

 private:
  Queries* q_;
};

inline Service NewService(Queries& q) { return Service(q); }

}  // namespace korvalo::lead
