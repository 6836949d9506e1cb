#pragma once
// Which snapshots to keep: every one younger than 48 hours, then the newest of
// each of the last 14 days, then the newest of each of the last 8 weeks (days
// and weeks in UTC, weeks from Monday). A pure function of the list and "now".

#include <span>
#include <string>
#include <vector>

#include "internal/sys/clock.hpp"

namespace korvalo::backup {

struct Stamped {
  std::string name;
  sys::TimePoint created;
};

// The names of the snapshots the rules do not keep, in the order given.
std::vector<std::string> Expired(std::span<const Stamped> snapshots, sys::TimePoint now);

}  // namespace korvalo::backup
