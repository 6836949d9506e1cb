#pragma once
// The closed value set of lead statuses, in pipeline order; Valid compares exactly.

#include <algorithm>
#include <array>
#include <string_view>

namespace korvalo::lead {

struct StatusSet {
  std::array<std::string_view, 6> values;
  bool Valid(std::string_view v) const {
    return std::find(values.begin(), values.end(), v) != values.end();
  }
};

inline constexpr StatusSet Status{
    {"Scraped", "Contacted", "Interested", "Proposal Sent", "Won", "Lost"}};

}  // namespace korvalo::lead
