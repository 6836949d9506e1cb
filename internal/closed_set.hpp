#pragma once
// A closed set of allowed texts (a status, a priority, a result, ...).

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace korvalo {

template <size_t N>
struct ClosedSet {
  std::array<std::string_view, N> values;
  // True when v is one of the values, compared exactly (case included).
  constexpr bool Contains(std::string_view v) const {
    return std::find(values.begin(), values.end(), v) != values.end();
  }
};

}  // namespace korvalo
