/*
 * Checks that OpenExternalUrl refuses files, paths, shares, other schemes and malformed web links,
 * and that each refusal message begins with "open link".
 */
#include "internal/shell/win_open_external.hpp"

#include <gtest/gtest.h>

namespace korvalo::shell {
namespace {

// Only refusals here: an accepted link would open a browser.
TEST(OpenExternalUrlTest, RefusesAllButWebLinks) {
  const char* refused[] = {
      "file:///C:/Windows/System32/calc.exe",
      "C:\\Windows\\System32\\calc.exe",
      "\\\\server\\share\\setup.exe",
      "javascript:alert(1)",
      "mailto:me@example.com",
      "ms-settings:",
      "https:evil",
      " https://example.com/",
      "https://example.com/\r\nnext",
      "https://example.com/\xff",
      "",
  };
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    auto opened = OpenExternalUrl(url);
    ASSERT_FALSE(opened.has_value());
    // rfind at position 0 returns 0 only when the message begins with "open link".
    EXPECT_EQ(opened.error().message.rfind("open link", 0), 0u) << opened.error().message;
  }
}

}  // namespace
}  // namespace korvalo::shell
