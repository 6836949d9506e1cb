/*
 * Checks lowercase and uppercase extensions, a pattern with wildcards, a digit and an existing
 * bracket class, and a letterless pattern that must pass through unchanged.
 */
#include "internal/shell/file_pattern.hpp"

#include <gtest/gtest.h>

namespace korvalo::shell {
namespace {

TEST(CaseInsensitiveGlobTest, BracketsEveryLetter) {
  EXPECT_EQ(CaseInsensitiveGlob("*.csv"), "*.[cC][sS][vV]");
  EXPECT_EQ(CaseInsensitiveGlob("*.CSV"), "*.[cC][sS][vV]");
  EXPECT_EQ(CaseInsensitiveGlob("data-1?.t[xX]t"), "[dD][aA][tT][aA]-1?.[tT][xX][tT]");
  EXPECT_EQ(CaseInsensitiveGlob("*"), "*");
}

}  // namespace
}  // namespace korvalo::shell
