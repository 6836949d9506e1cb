#include "internal/sys/clock.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace korvalo::sys {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Sets TZ for the test and restores it afterwards. POSIX zone strings need no
// time zone database; the C runtime of Windows reads the same simple forms.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    Set(tz);
  }
  ~ScopedTz() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  static void Set(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz == nullptr ? "" : tz);  // "" removes it
    _tzset();
#else
    if (tz != nullptr) {
      setenv("TZ", tz, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }

  std::optional<std::string> old_;
};

TimePoint At(int64_t unix_seconds, int64_t ms = 0) {
  return TimePoint(seconds(unix_seconds) + milliseconds(ms));
}

TEST(ClockTest, StampsInTheLocalZone) {
  struct Case {
    const char* name;
    const char* tz;
    TimePoint t;
    const char* date;
    const char* log;
    const char* backup;
  };
  const Case cases[] = {
      // 2026-12-31T20:00:00Z is already the next year at UTC+5:30.
      {"east of UTC crosses the year", "IST-5:30", At(1798747200), "2027-01-01",
       "2027/01/01 01:30:00", "20270101-013000"},
      // 2027-01-01T03:00:00Z is still the old year at UTC-5.
      {"west of UTC stays a day behind", "EST5", At(1798772400), "2026-12-31",
       "2026/12/31 22:00:00", "20261231-220000"},
      {"fraction of a second is cut", "UTC0", At(1798772400, 999), "2027-01-01",
       "2027/01/01 03:00:00", "20270101-030000"},
      {"before the epoch rounds down", "UTC0", At(0, -500), "1969-12-31", "1969/12/31 23:59:59",
       "19691231-235959"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTz tz(c.tz);
    ClockPin pin(c.t);
    EXPECT_EQ(Today(), c.date);
    EXPECT_EQ(LogStamp(c.t), c.log);
    EXPECT_EQ(BackupStamp(c.t), c.backup);
  }
}

TEST(ClockTest, PinsNestAndRelease) {
  ScopedTz tz("UTC0");
  {
    ClockPin outer(At(1798772400));
    EXPECT_EQ(Today(), "2027-01-01");
    {
      ClockPin inner(At(0));
      EXPECT_EQ(Now(), At(0));
      EXPECT_EQ(Today(), "1970-01-01");
    }
    EXPECT_EQ(Now(), At(1798772400));
  }
  // Unpinned again: the real clock.
  EXPECT_GT(Now(), At(1798772400) - std::chrono::hours(24 * 365 * 5));
  EXPECT_NE(Now(), At(1798772400));
}

}  // namespace
}  // namespace korvalo::sys
