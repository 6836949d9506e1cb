/*
 * Keeps a calendar file rebuilt from the stored job applications, interview rounds and leads.
 * RecordsChanged reads all three lists through CurrentCalendar and replaces the file while holding
 * mu_. It uses failing_ to log only the first of a run of failures. RecordsChangedLater and Flush
 * share schedule_mu_ and two condition variables with the worker thread in RunScheduled, which
 * waits for due_ and then calls RecordsChanged with the schedule lock released. Watch hooks the
 * registry so that operations that change records schedule a rewrite, and the destructor sets
 * stopping_ and joins the worker, which first runs any rewrite still pending.
 */
#include "internal/export/live_calendar.hpp"

#include "internal/export/ical.hpp"
#include "internal/sys/clock.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/log.hpp"

namespace korvalo::csvexport {

// The lists are read in a fixed order, and the first failure returns at once, leaving the later
// lists unread.
Result<std::string> CurrentCalendar(jobapplication::Service& jobs,
                                    interviewround::Service& rounds, lead::Service& leads) {
  auto apps = jobs.List();
  if (!apps) return FailWrapped("list job applications", apps.error());
  auto all_rounds = rounds.ListAll();
  if (!all_rounds) return FailWrapped("list interview rounds", all_rounds.error());
  auto all_leads = leads.List();
  if (!all_leads) return FailWrapped("list leads", all_leads.error());
  return BuildCalendar(*apps, *all_rounds, *all_leads, sys::Now());
}

Status LiveCalendar::RecordsChanged() {
  // One at a time: the last rewrite to finish has read the latest records.
  std::lock_guard<std::mutex> lock(mu_);
  // A listing failure and a file failure both end up in s, so the single error path below wraps
  // and logs either one.
  Status s;
  if (auto ics = CurrentCalendar(*jobs_, *rounds_, *leads_); !ics) {
    s = std::unexpected(ics.error());
  } else {
    s = sys::ReplaceFile(path_, *ics);
  }
  if (!s) {
    Error e = Wrap("update calendar file", s.error());
    // Only a failure that follows a success, or the first call, is logged; later failures are
    // still returned until a success resets failing_.
    if (!failing_) sys::LogLine(e.message);
    failing_ = true;
    return std::unexpected(e);
  }
  failing_ = false;
  return {};
}

LiveCalendar::~LiveCalendar() {
  {
    std::lock_guard<std::mutex> lock(schedule_mu_);
    // Setting stopping_ under schedule_mu_ means the worker cannot miss it between testing its
    // wait predicate and going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  // If no RecordsChangedLater ever ran, no thread was started and there is nothing to join.
  if (worker_.joinable()) worker_.join();
}

void LiveCalendar::RecordsChangedLater(std::chrono::milliseconds delay) {
  {
    std::lock_guard<std::mutex> lock(schedule_mu_);
    scheduled_ = true;
    // Each call overwrites due_. For example, with 750 ms, calls at 0 and 500 ms give one rewrite
    // at about 1250 ms.
    due_ = std::chrono::steady_clock::now() + delay;
    // The thread is started under the lock, so two concurrent first calls start only one worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { RunScheduled(); });
  }
  wake_.notify_all();
}

void LiveCalendar::Flush() {
  std::unique_lock<std::mutex> lock(schedule_mu_);
  // hurry_ makes the worker stop waiting out its delay.
  hurry_ = true;
  wake_.notify_all();
  // With nothing scheduled and no worker, the predicate already holds and Flush returns at once.
  idle_.wait(lock, [this] { return !scheduled_ && !running_; });
  // Cleared so that later schedules wait their full delay again.
  hurry_ = false;
}

void LiveCalendar::RunScheduled() {
  std::unique_lock<std::mutex> lock(schedule_mu_);
  for (;;) {
    // Returning only when nothing is scheduled lets a pending rewrite still run during
    // destruction.
    wake_.wait(lock, [this] { return scheduled_ || stopping_; });
    if (!scheduled_) return;
    // Waits until the changes have stopped for delay_ (each one moves due_),
    // unless a flush or the end asks for the rewrite now.
    while (!hurry_ && !stopping_ && std::chrono::steady_clock::now() < due_) {
      // Each wake re-checks the loop against the current due_, so a later call extends the wait.
      wake_.wait_until(lock, due_);
    }
    // Cleared before the run: a change that arrives during the rewrite schedules another one,
    // because this rewrite may already have read the older records.
    scheduled_ = false;
    running_ = true;
    lock.unlock();
    (void)RecordsChanged();
    lock.lock();
    running_ = false;
    // idle_ is signalled only if no follow-up was scheduled, so Flush also waits through that
    // follow-up.
    if (!scheduled_) idle_.notify_all();
  }
}

void LiveCalendar::Watch(bridge::Registry& r) {
  r.SetAfterCallHook([this](std::string_view name) {
    if (ChangesRecords(name)) RecordsChangedLater();
  });
}

bool LiveCalendar::ChangesRecords(std::string_view qualified_name) {
  // Without a dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is checked. For
  // example, "x.Handler.CreateLead" gives "CreateLead".
  std::string_view op = qualified_name.substr(qualified_name.rfind('.') + 1);
  for (std::string_view verb : {"Create", "Update", "Delete", "Restore"}) {
    if (op.starts_with(verb)) return true;
  }
  // Not ImportProgress, which the page asks for every 250 ms during an import.
  return op == "ImportLeadsFromCSV";
}

}  // namespace korvalo::csvexport
