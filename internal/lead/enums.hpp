#pragma once
// The closed value set of lead statuses, in pipeline order.

#include "internal/closed_set.hpp"

namespace korvalo::lead {

inline constexpr ClosedSet<6> kStatuses{
    {"Scraped", "Contacted", "Interested", "Proposal Sent", "Won", "Lost"}};

}  // namespace korvalo::lead
