#pragma once
// The live calendar file: korvalo.ics beside the database, kept in step with
// the records so that a calendar program subscribed to it stays current.

#include <mutex>
#include <string>
#include <string_view>

#include "internal/bridge/registry.hpp"
#include "internal/error.hpp"
#include "internal/interviewround/service.hpp"
#include "internal/jobapplication/service.hpp"
#include "internal/lead/service.hpp"

namespace korvalo::csvexport {

inline constexpr std::string_view kLiveCalendarFile = "korvalo.ics";

// The calendar text of every record now stored (BuildCalendar over the three
// lists, stamped with sys::Now()). Fails with "list job applications: ...",
// "list interview rounds: ..." or "list leads: ...".
Result<std::string> CurrentCalendar(jobapplication::Service& jobs,
                                    interviewround::Service& rounds, lead::Service& leads);

class LiveCalendar {
 public:
  // REQUIRES: the services outlive the object. path is the file to keep.
  LiveCalendar(jobapplication::Service& jobs, interviewround::Service& rounds,
               lead::Service& leads, std::string path)
      : jobs_(&jobs), rounds_(&rounds), leads_(&leads), path_(std::move(path)) {}

  // Call after anything that may have changed records (a change, an import,
  // a restore) and at start-up: rewrites the file whole and atomically from
  // the stored records. A failure never reaches the caller's own outcome: the
  // first of a run of failures is logged ("update calendar file: ..."), and
  // is returned for tests. Thread-safe; rewrites run one at a time.
  Status RecordsChanged();

  // Whether the bound operation of that qualified name can change records
  // (its short name starts with Create, Update, Delete or Restore, or it is
  // the lead import).
  static bool ChangesRecords(std::string_view qualified_name);

  // Makes r call RecordsChanged after every operation that ChangesRecords.
  // REQUIRES: called before r serves; the object outlives r's use.
  void Watch(bridge::Registry& r);

  const std::string& path() const { return path_; }

 private:
  jobapplication::Service* jobs_;
  interviewround::Service* rounds_;
  lead::Service* leads_;
  std::string path_;
  std::mutex mu_;
  bool failing_ = false;  // guarded by mu_
};

}  // namespace korvalo::csvexport
