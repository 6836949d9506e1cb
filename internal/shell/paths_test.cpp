/*
 * Tests the folder lookup by changing the real process environment through EnvGuard, which
 * remembers each variable's value from before the test and puts it back when the guard is
 * destroyed.
 */
#include "internal/shell/paths.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace korvalo::shell {
namespace {

// Sets or unsets environment variables for one test and restores them.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name saves it, so setting a variable twice still restores the value
    // from before the test.
    if (!saved_.contains(name)) {
      const char* old = getenv(name);
      // nullopt records that the variable was unset, so the destructor unsets it instead of
      // setting it to an empty string.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PathsTest, FollowsXdgVariablesThenHome) {
  struct Case {
    const char* name;
    const char* xdg_config;
    const char* home;
    const char* want;  // nullptr: fails
  } cases[] = {
      {"xdg wins", "/x/config", "/home/u", "/x/config"},
      {"home fallback", nullptr, "/home/u", "/home/u/.config"},
      {"empty xdg ignored", "", "/home/u", "/home/u/.config"},
      {"relative xdg ignored", "rel/config", "/home/u", "/home/u/.config"},
      {"neither", nullptr, nullptr, nullptr},
      {"relative home", nullptr, "home", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh guard per case restores both variables before the next case runs.
    EnvGuard env;
    env.Set("XDG_CONFIG_HOME", c.xdg_config);
    env.Set("HOME", c.home);
    auto got = UserConfigDir();
    if (c.want == nullptr) {
      // An ASSERT that fires ends the whole test, not only this case.
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, "neither $XDG_CONFIG_HOME nor $HOME are defined");
    } else {
      ASSERT_TRUE(got) << got.error().message;
      EXPECT_EQ(*got, c.want);
    }
  }
}

TEST(PathsTest, DataCacheAndInstanceFolders) {
  EnvGuard env;
  env.Set("HOME", "/home/u");
  // With the XDG variables unset every folder falls back to $HOME, and without XDG_RUNTIME_DIR the
  // instance folder goes under the cache folder.
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("XDG_CACHE_HOME", nullptr);
  env.Set("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(UserDataDir().value(), "/home/u/.local/share");
  EXPECT_EQ(UserCacheDir().value(), "/home/u/.cache");
  EXPECT_EQ(InstanceDir("app.id").value(), "/home/u/.cache/app.id");
  env.Set("XDG_RUNTIME_DIR", "/run/user/7");
  EXPECT_EQ(InstanceDir("app.id").value(), "/run/user/7/app.id");
}

}  // namespace
}  // namespace korvalo::shell
