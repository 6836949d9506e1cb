/*
 * Checks that PrepareNamed accepts existing names, reports a missing name in its message, and
 * passes on the engine's error, with the query and file prefixed, when a statement refers to a
 * dropped table.
 */
#include "internal/db/named.hpp"

#include <gtest/gtest.h>

#include <array>

#include "internal/testing/db_test.hpp"

namespace korvalo::db {
namespace {

using NamedQueryTest = testing::DbTest;

TEST_F(NamedQueryTest, PrepareNamesTheMissingStatement) {
  constexpr std::array<std::string_view, 2> kGood{"CreateLead", "ListLeads"};
  EXPECT_TRUE(PrepareNamed(*pool_, "lead/queries.sql", kGood));

  // "ListLead" is misspelt; CreateLead before it prepares fine, and the error names only the
  // missing one.
  constexpr std::array<std::string_view, 2> kMisspelt{"CreateLead", "ListLead"};
  auto s = PrepareNamed(*pool_, "lead/queries.sql", kMisspelt);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message, "prepare query ListLead of lead/queries.sql: not found");

  // Dropping the table makes the engine refuse to compile the statement, so the failure happens at
  // prepare time.
  ASSERT_TRUE(pool_->Exec("DROP TABLE interview_rounds", {}));
  constexpr std::array<std::string_view, 1> kBroken{"ListAllInterviewRounds"};
  s = PrepareNamed(*pool_, "interviewround/queries.sql", kBroken);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message,
            "prepare query ListAllInterviewRounds of interviewround/queries.sql: no such table: "
            "interview_rounds");
}

}  // namespace
}  // namespace korvalo::db
