#include "internal/sys/clock.hpp"

#include <fmt/format.h>
#include <time.h>

#include <atomic>
#include <limits>

namespace korvalo::sys {
namespace {

// The pinned time in ticks, or kUnpinned. One atomic, so a reader never sees
// the flag of one pin with the time of another.
constexpr TimePoint::rep kUnpinned = std::numeric_limits<TimePoint::rep>::min();
std::atomic<TimePoint::rep> g_pinned_ticks{kUnpinned};

struct tm LocalTm(TimePoint t) {
  // floor, not to_time_t: a time before the epoch with a fraction of a second
  // belongs to the earlier second.
  time_t secs =
      static_cast<time_t>(std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
  struct tm tm {};
#ifdef _WIN32
  // The C runtime of Windows has no local time before 1970. The calendar
  // and the week repeat every 400 years (146097 days), so such a time is
  // read 400 years later and the year put back.
  int shift = 0;
  while (secs < 0) {
    secs += static_cast<time_t>(146097) * 86400;
    shift += 400;
  }
  localtime_s(&tm, &secs);
  tm.tm_year -= shift;
#else
  localtime_r(&secs, &tm);
#endif
  return tm;
}

std::string LocalDate(TimePoint t) {
  struct tm tm = LocalTm(t);
  return fmt::format("{:04d}-{:02d}-{:02d}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace

TimePoint Now() {
  const TimePoint::rep ticks = g_pinned_ticks.load(std::memory_order_acquire);
  if (ticks != kUnpinned) return TimePoint(TimePoint::duration(ticks));
  return std::chrono::system_clock::now();
}

ClockPin::ClockPin(TimePoint t)
    : previous_(g_pinned_ticks.exchange(t.time_since_epoch().count(), std::memory_order_acq_rel)) {}

// Restores whatever was in force before, so nested pins unwind correctly.
ClockPin::~ClockPin() { g_pinned_ticks.store(previous_, std::memory_order_release); }

std::string Today() { return LocalDate(Now()); }

std::string LogStamp(TimePoint t) {
  struct tm tm = LocalTm(t);
  return fmt::format("{:04d}/{:02d}/{:02d} {:02d}:{:02d}:{:02d}", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string BackupStamp(TimePoint t) {
  struct tm tm = LocalTm(t);
  return fmt::format("{:04d}{:02d}{:02d}-{:02d}{:02d}{:02d}", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace korvalo::sys
