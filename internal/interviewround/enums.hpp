#pragma once
// The closed value set of round results.

#include "internal/closed_set.hpp"

namespace korvalo::interviewround {

inline constexpr ClosedSet<4> kResults{{"Passed", "Failed", "Pending", "N/A"}};

}  // namespace korvalo::interviewround
