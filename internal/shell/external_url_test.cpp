#include "internal/shell/external_url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/shell/handler.hpp"

namespace korvalo::shell {
namespace {

TEST(CheckExternalUrlTest, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/jobs/42?ref=a#top", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/", true},
      {"https://user@example.com:8443/x", true},
      {"https://[::1]:8080/", true},
      {"", false},
      {"example.com/jobs", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"korvalo://app/", false},
      {"mailto:a@example.com", false},
      {"ftp://example.com/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@/path", false},
      {"https://:443/", false},
      {"https:example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Status s = CheckExternalUrl(c.url);
    EXPECT_EQ(s.has_value(), c.ok);
    if (!s && *c.url != '\0') {
      EXPECT_EQ(s.error().message, std::string("only http and https addresses can be opened: ") + c.url);
    }
  }
  EXPECT_EQ(CheckExternalUrl("").error().message, "no address to open");
}

// Records what it was asked to open; fails when told to.
class FakeBrowser : public platform::Browser {
 public:
  Status OpenExternal(std::string_view url) override {
    opened.emplace_back(url);
    if (!fail_with.empty()) return Fail(fail_with);
    return {};
  }
  std::vector<std::string> opened;
  std::string fail_with;
};

TEST(ShellHandlerTest, OpensOnlyCheckedAddresses) {
  FakeBrowser browser;
  Handler h(browser);
  EXPECT_TRUE(h.OpenExternal("https://example.com/job"));
  Status refused = h.OpenExternal("file:///etc/passwd");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "open link: only http and https addresses can be opened: file:///etc/passwd");
  EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.com/job"});

  browser.fail_with = "no application is registered for http";
  Status failed = h.OpenExternal("http://example.com");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "open link: no application is registered for http");
}

TEST(ShellHandlerTest, BoundWithOneTextArgument) {
  FakeBrowser browser;
  Handler h(browser);
  bridge::Registry r;
  h.Register(r);
  struct Case {
    const char* name;
    const char* body;
    int status;
    const char* reply;
  };
  const Case cases[] = {
      {"opened", R"({"name":"korvalo/internal/shell.Handler.OpenExternal","args":["https://example.com"]})", 200,
       "null"},
      {"refused", R"({"name":"korvalo/internal/shell.Handler.OpenExternal","args":["file:///x"]})", 500,
       R"({"kind":"RuntimeError","message":"open link: only http and https addresses can be opened: file:///x"})"},
      {"not a text", R"({"name":"korvalo/internal/shell.Handler.OpenExternal","args":[42]})", 400,
       R"({"kind":"TypeError","message":"argument 1 of OpenExternal must be a string, got number"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge::Response res = r.Handle(c.body);
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(res.body, c.reply);
  }
  EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.com"});
}

}  // namespace
}  // namespace korvalo::shell
