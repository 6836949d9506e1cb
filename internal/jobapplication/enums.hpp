/*
 * The only allowed values for status, priority, location type and employment type. Matching is
 * case-sensitive, so "applied" is rejected.
 */
#pragma once
// The closed value sets of job applications.

#include "internal/closed_set.hpp"

namespace korvalo::jobapplication {

inline constexpr ClosedSet<6> kStatuses{
    {"Applied", "Screening", "Interview", "Offer", "Rejected", "Withdrawn"}};
inline constexpr ClosedSet<3> kPriorities{{"High", "Medium", "Low"}};
inline constexpr ClosedSet<3> kLocationTypes{{"Remote", "Onsite", "Hybrid"}};
inline constexpr ClosedSet<3> kEmploymentTypes{{"Full-time", "Freelance", "Contract"}};

}  // namespace korvalo::jobapplication
