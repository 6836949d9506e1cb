/*
 * Decides which snapshots fall outside the retention tiers. Expired makes two passes: the first
 * maps each UTC day number and Monday-based week number to the index of its newest snapshot, and
 * the second walks the list again and keeps a snapshot only if it is under 48 hours old or is that
 * newest within the day or week window.
 */
#include "internal/backup/retention.hpp"

#include <chrono>
#include <map>

namespace korvalo::backup {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::hours;

int64_t DayOf(sys::TimePoint t) { return floor<days>(t).time_since_epoch().count(); }

// 1970-01-01 was a Thursday: shifting by 3 days makes each week start on Monday.
int64_t WeekOf(sys::TimePoint t) {
  int64_t d = DayOf(t) + 3;
  // Floor division, so negative days still map to the right week: d = -1 gives -((1 + 6) / 7) =
  // -1, and d = -8 gives -2.
  return d >= 0 ? d / 7 : -((-d + 6) / 7);
}

}  // namespace

std::vector<std::string> Expired(std::span<const Stamped> snapshots, sys::TimePoint now) {
  // The newest snapshot of each day and of each week, by index.
  std::map<int64_t, size_t> newest_of_day;
  std::map<int64_t, size_t> newest_of_week;
  for (size_t i = 0; i < snapshots.size(); ++i) {
    auto pick = [&](std::map<int64_t, size_t>& m, int64_t key) {
      auto [it, added] = m.try_emplace(key, i);
      // On equal times the lower index stays the newest.
      if (!added && snapshots[it->second].created < snapshots[i].created) it->second = i;
    };
    pick(newest_of_day, DayOf(snapshots[i].created));
    pick(newest_of_week, WeekOf(snapshots[i].created));
  }
  const int64_t today = DayOf(now);
  const int64_t this_week = WeekOf(now);
  std::vector<std::string> out;
  for (size_t i = 0; i < snapshots.size(); ++i) {
    const Stamped& s = snapshots[i];
    // A snapshot dated after now has a negative age, so it is also kept.
    if (now - s.created < hours(48)) continue;
    const int64_t day = DayOf(s.created);
    // Windows are "less than": days 0 to 13 back and weeks 0 to 7 back qualify.
    if (today - day < 14 && newest_of_day[day] == i) continue;
    const int64_t week = WeekOf(s.created);
    if (this_week - week < 8 && newest_of_week[week] == i) continue;
    out.push_back(s.name);
  }
  return out;
}

}  // namespace korvalo::backup
