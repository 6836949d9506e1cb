/*
 * Checks case by case that only URLs beginning with the exact origin, trailing slash included,
 * yield a path, with query and fragment cut off, and that IsPageUrl agrees with PagePath every
 * time.
 */
#include "internal/shell/page_url.hpp"

#include <gtest/gtest.h>

namespace korvalo::shell {
namespace {

TEST(PageUrlTest, PathOnlyOnTheExactOrigin) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"https://korvalo.localhost/", "/"},
      {"https://korvalo.localhost/assets/index-1.js?v=2#x", "/assets/index-1.js"},
      {"https://korvalo.localhost/__bridge/call", "/__bridge/call"},
      {"https://korvalo.localhost/%2e%2e/x", "/%2e%2e/x"},  // refused later by the asset table
      {"https://korvalo.localhost", std::nullopt},
      {"https://korvalo.localhost.example.com/", std::nullopt},
      {"https://korvalo.localhost:8443/", std::nullopt},
      {"https://user@korvalo.localhost/", std::nullopt},
      {"http://korvalo.localhost/", std::nullopt},
      {"file:///C:/Windows/win.ini", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PagePath(c.url), c.path);
    // IsPageUrl must accept exactly the URLs that PagePath gives a path for.
    EXPECT_EQ(IsPageUrl(c.url), c.path.has_value());
  }
}

}  // namespace
}  // namespace korvalo::shell
