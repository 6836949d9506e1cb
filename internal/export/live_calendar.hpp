#pragma once
// The live calendar file: korvalo.ics beside the database, kept in step with
// the records so that a calendar program subscribed to it stays current.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

// How long after the last change a watched rewrite waits: a run of changes
// (an undo, a few quick edits) costs one rewrite, and the rewrite stays out of
// the way of the page refetching and drawing the changed list.
inline constexpr std::chrono::milliseconds kRewriteDelay{750};

class LiveCalendar {
 public:
  // REQUIRES: the services outlive the object. path is the file to keep.
  LiveCalendar(jobapplication::Service& jobs, interviewround::Service& rounds,
               lead::Service& leads, std::string path,
               std::chrono::milliseconds delay = kRewriteDelay)
      : jobs_(&jobs), rounds_(&rounds), leads_(&leads), path_(std::move(path)), delay_(delay) {}
  // Finishes a scheduled rewrite first, so the file is current at exit.
  ~LiveCalendar();
  LiveCalendar(const LiveCalendar&) = delete;
  LiveCalendar& operator=(const LiveCalendar&) = delete;

  // Call after anything that may have changed records (a change, an import,
  // a restore) and at start-up: rewrites the file whole and atomically from
  // the stored records. A failure never reaches the caller's own outcome: the
  // first of a run of failures is logged ("update calendar file: ..."), and
  // is returned for tests. Thread-safe; rewrites run one at a time.
  Status RecordsChanged();

  // Schedules RecordsChanged on the object's own thread, delay after the
  // last call, and returns at once: a change's reply never waits for the
  // three lists to be read again. Thread-safe.
  void RecordsChangedLater() { RecordsChangedLater(delay_); }
  // The same, delay after this call (start-up asks for a longer wait, so
  // the rewrite stays out of the way of the page's first lists).
  void RecordsChangedLater(std::chrono::milliseconds delay);

  // Runs a scheduled rewrite now and returns once none is scheduled or
  // running.
  void Flush();

  // Whether the bound operation of that qualified name can change records
  // (its short name starts with Create, Update, Delete or Restore, or it is
  // the lead import).
  static bool ChangesRecords(std::string_view qualified_name);

  // Makes r call RecordsChangedLater after every operation that
  // ChangesRecords.
  // REQUIRES: called before r serves; the object outlives r's use.
  void Watch(bridge::Registry& r);

  const std::string& path() const { return path_; }

 private:
  jobapplication::Service* jobs_;
  interviewround::Service* rounds_;
  lead::Service* leads_;
  std::string path_;
  std::chrono::milliseconds delay_;
  std::mutex mu_;
  bool failing_ = false;  // guarded by mu_

  void RunScheduled();
  std::mutex schedule_mu_;
  std::condition_variable wake_;  // a rewrite scheduled, a flush or the end
  std::condition_variable idle_;  // nothing scheduled nor running
  std::chrono::steady_clock::time_point due_{};
  bool scheduled_ = false;  // these four guarded by schedule_mu_
  bool running_ = false;
  bool hurry_ = false;
  bool stopping_ = false;
  std::thread worker_;  // started by the first RecordsChangedLater
};

}  // namespace korvalo::csvexport
