#include "internal/reminder/handler.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "internal/bridge/registry.hpp"
#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_notifier.hpp"

namespace korvalo::reminder {
namespace {

using std::chrono::hours;

// Local noon of a day, so that a time zone never moves it to another date.
sys::TimePoint LocalNoon(int y, unsigned m, unsigned d) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = static_cast<int>(m) - 1;
  tm.tm_mday = static_cast<int>(d);
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST(DailyReminderTest, OncePerLocalDayAndNothingWhenNothingIsDue) {
  testing::TempDir dir;
  testing::RecordingNotifier notifier;
  const DailyReminder due{"2 things need attention today",
                          "Overdue: Acme \u2014 Backend Engineer\nFollow up: Joe's Bakery"};
  struct Step {
    const char* name;
    sys::TimePoint at;
    DailyReminder reminder;
    bool want_shown;
  };
  const Step steps[] = {
      {"nothing due in the morning: nothing shown, the day stays open",
       LocalNoon(2026, 12, 17) - hours{4}, {"", ""}, false},
      {"due later that day: shown", LocalNoon(2026, 12, 17), due, true},
      {"again the same day (a restart, or 09:00): not shown", LocalNoon(2026, 12, 17) + hours{3},
       due, false},
      {"the next day: shown again", LocalNoon(2026, 12, 18), due, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    sys::ClockPin pin(s.at);
    // A new handler each time: the day must survive a restart.
    Handler h(notifier, dir.Path("day"));
    auto shown = h.ShowDailyReminder(s.reminder);
    ASSERT_TRUE(shown.has_value()) << shown.error().message;
    EXPECT_EQ(*shown, s.want_shown);
  }
  auto shown = notifier.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, due.Title);
  EXPECT_EQ(shown[0].body, due.Body);
}

TEST(DailyReminderTest, ThroughTheBridgeAndAnUnrecordableDayShowsNothing) {
  testing::TempDir dir;
  testing::RecordingNotifier notifier;
  sys::ClockPin pin(LocalNoon(2026, 12, 17));
  // The day file's folder does not exist: the day cannot be kept.
  Handler h(notifier, dir.Path("missing/day"));
  bridge::Registry r;
  h.Register(r);
  const std::string call =
      R"({"name":"korvalo/internal/reminder.Handler.ShowDailyReminder",)"
      R"("args":[{"Title":"1 thing needs attention today","Body":"Interview today: Globex"}]})";
  bridge::Response failed = r.Handle(call);
  EXPECT_EQ(failed.status, 500);
  EXPECT_NE(failed.body.find("missing/day"), std::string::npos) << failed.body;
  EXPECT_TRUE(notifier.shown().empty());

  Handler ok(notifier, dir.Path("day"));
  bridge::Registry r2;
  ok.Register(r2);
  EXPECT_EQ(r2.Handle(call).body, "true");
  EXPECT_EQ(r2.Handle(call).body, "false");
  ASSERT_EQ(notifier.shown().size(), 1u);
  EXPECT_EQ(notifier.shown()[0].body, "Interview today: Globex");
}

}  // namespace
}  // namespace korvalo::reminder
