#pragma once
// The closed value set of round results; Valid compares exactly.

#include <algorithm>
#include <array>
#include <string_view>

namespace korvalo::interviewround {

struct ResultSet {
  std::array<std::string_view, 4> values;
  bool Valid(std::string_view v) const {
    return std::find(values.begin(), values.end(), v) != values.end();
  }
};

inline constexpr ResultSet Result{{"Passed", "Failed", "Pending", "N/A"}};

}  // namespace korvalo::interviewround
