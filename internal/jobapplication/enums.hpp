#pragma once
// The closed value sets of job applications; Valid compares exactly.

#include <algorithm>
#include <array>
#include <string_view>

namespace korvalo::jobapplication {

template <size_t N>
struct EnumSet {
  std::array<std::string_view, N> values;
  bool Valid(std::string_view v) const {
    return std::find(values.begin(), values.end(), v) != values.end();
  }
};

inline constexpr EnumSet<6> Status{
    {"Applied", "Screening", "Interview", "Offer", "Rejected", "Withdrawn"}};
inline constexpr EnumSet<3> Priority{{"High", "Medium", "Low"}};
inline constexpr EnumSet<3> LocationType{{"Remote", "Onsite", "Hybrid"}};
inline constexpr EnumSet<3> EmploymentType{{"Full-time", "Freelance", "Contract"}};

}  // namespace korvalo::jobapplication
