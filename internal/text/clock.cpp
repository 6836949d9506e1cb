/*
 * Supplies the current time, which a ClockPin can freeze for the whole process, and formats time
 * points in local time for dates, log lines and backup names. Today and LogLine go through Now, so
 * a pin fixes them too. The ClockPin constructor stores the ticks before it sets the flag with
 * release order. This pairs with the acquire load in Now, so a reader that sees the flag also sees
 * the ticks.
 */
#include "internal/text/clock.hpp"

#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace korvalo::text {
namespace {

std::atomic<bool> g_pinned{false};
std::atomic<TimePoint::rep> g_pinned_ticks{0};

struct tm LocalTm(TimePoint t) {
  time_t secs = std::chrono::system_clock::to_time_t(t);
  struct tm tm {};
  // localtime_r fills a tm owned by the caller rather than the static buffer that localtime
  // shares, so calls from several threads do not clash.
  localtime_r(&secs, &tm);
  return tm;
}

}  // namespace

TimePoint Now() {
  if (g_pinned.load(std::memory_order_acquire)) {
    return TimePoint(TimePoint::duration(g_pinned_ticks.load(std::memory_order_relaxed)));
  }
  return std::chrono::system_clock::now();
}

ClockPin::ClockPin(TimePoint t) {
  g_pinned_ticks.store(t.time_since_epoch().count(), std::memory_order_relaxed);
  g_pinned.store(true, std::memory_order_release);
}

// Pins do not nest: this only clears the flag, so an inner pin's destructor also ends an outer
// pin.
ClockPin::~ClockPin() { g_pinned.store(false, std::memory_order_release); }

std::string LocalDate(TimePoint t) {
  struct tm tm = LocalTm(t);
  return fmt::format("{:04d}-{:02d}-{:02d}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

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

void LogLine(std::string_view message) {
  std::string line = LogStamp(Now());
  line.push_back(' ');
  line.append(message);
  line.push_back('\n');
  size_t off = 0;
  while (off < line.size()) {
    // write may take fewer bytes than asked, so the loop goes on from off. An error or a zero
    // return stops it, and the rest of the line is dropped.
    ssize_t n = ::write(STDERR_FILENO, line.data() + off, line.size() - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
}

}  // namespace korvalo::text
