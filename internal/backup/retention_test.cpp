#include "internal/backup/retention.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "internal/backup/service.hpp"

namespace korvalo::backup {
namespace {

using namespace std::chrono;

// Wednesday 2026-12-16 12:00:00 UTC.
const sys::TimePoint kNow = sys_days(2026y / December / 16) + 12h;

struct Case {
  const char* what;
  std::vector<sys::TimePoint> snapshots;  // named by SnapshotName, in this order
  std::vector<int> expired;               // indexes into snapshots
};

TEST(Retention, KeepsRecentDailyAndWeekly) {
  const sys::TimePoint today0 = sys_days(2026y / December / 16);
  const Case cases[] = {
      {"nothing to decide", {}, {}},
      {"everything under 48 hours stays, however many",
       {kNow - 1min, kNow - 1h, kNow - 1h - 1s, kNow - 47h - 59min - 59s, kNow + 2h},
       {}},
      {"exactly 48 hours old is past the first tier but the newest of its day",
       {kNow - 48h},
       {}},
      {"older than 48 hours: only the newest of each day stays",
       {today0 - 72h + 23h, today0 - 72h + 10h, today0 - 72h + 1h, today0 - 96h + 5h},
       {1, 2}},
      {"the 14th day back is kept, the 15th goes unless it is the newest of its week",
       // Dec 3 (day 13 back, Thursday) and Dec 2 (day 14 back, Wednesday): Dec 2
       // is not the newest of its week (Nov 30 - Dec 6) since Dec 3 is.
       {sys_days(2026y / December / 3) + 8h, sys_days(2026y / December / 2) + 8h},
       {1}},
      {"beyond 14 days the newest of each of the last 8 weeks stays",
       // Weeks start on Mondays: Nov 23 and Nov 29 share one week; Nov 22 is the
       // Sunday of the week before.
       {sys_days(2026y / November / 29) + 1h, sys_days(2026y / November / 23) + 1h,
        sys_days(2026y / November / 22) + 23h},
       {1}},
      {"the 8th week back stays, the 9th goes",
       // This week starts Mon Dec 14; 7 weeks before is Mon Oct 26, 8 weeks Oct 19.
       {sys_days(2026y / October / 26) + 1h, sys_days(2026y / October / 25) + 23h,
        sys_days(2025y / January / 1)},
       {1, 2}},
      {"a newer snapshot of the same day under 48 hours makes the older one expire",
       {kNow - 20h, kNow - 60h + 0s, sys_days(2026y / December / 14) + 23h},
       {1}},
  };
  for (const Case& c : cases) {
    std::vector<Stamped> in;
    for (size_t i = 0; i < c.snapshots.size(); ++i) {
      in.push_back({SnapshotName(c.snapshots[i], static_cast<int>(i) + 1), c.snapshots[i]});
    }
    std::vector<std::string> want;
    for (int i : c.expired) want.push_back(in[static_cast<size_t>(i)].name);
    EXPECT_EQ(Expired(in, kNow), want) << c.what;
  }
}

TEST(SnapshotName, FormsAndParsesUtcNames) {
  const sys::TimePoint t = sys_days(2025y / March / 7) + 14h + 5min + 9s + 700ms;
  EXPECT_EQ(SnapshotName(t), "korvalo-20250307-140509.db");
  EXPECT_EQ(SnapshotName(t, 3), "korvalo-20250307-140509-3.db");
  EXPECT_EQ(ParseSnapshotName("korvalo-20250307-140509-3.db"), floor<seconds>(t));
  for (const char* other : {"korvalo-20250307-140509.db.reason", "korvalo-20250230-140509.db",
                            "korvalo-20250307-240509.db", "korvalo-20250307-140509-1.db",
                            "korvalo-20250307-140509-.db", "korvalo.db", "notes.txt",
                            "korvalo-2025030x-140509.db"}) {
    EXPECT_FALSE(ParseSnapshotName(other)) << other;
  }
}

}  // namespace
}  // namespace korvalo::backup
