#pragma once
// The one source of "now" for the backend, pinnable by tests, and the
// date and time texts built from it (all in the local time zone).

#include <chrono>
#include <string>

namespace korvalo::sys {

using TimePoint = std::chrono::system_clock::time_point;

// The current time, or the pinned one while a ClockPin is alive.
TimePoint Now();

// Pins Now() to a fixed time for the lifetime of the object (tests only).
// Pins nest: destroying one restores the pin (or the real clock) it replaced.
class ClockPin {
 public:
  explicit ClockPin(TimePoint t);
  ~ClockPin();
  ClockPin(const ClockPin&) = delete;
  ClockPin& operator=(const ClockPin&) = delete;

 private:
  TimePoint::rep previous_;
};

std::string Today();                   // YYYY-MM-DD of Now()
std::string LogStamp(TimePoint t);     // YYYY/MM/DD HH:MM:SS
std::string BackupStamp(TimePoint t);  // YYYYMMDD-HHMMSS

}  // namespace korvalo::sys
