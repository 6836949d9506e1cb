#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "internal/shell/paths.hpp"

namespace korvalo::shell {
namespace {

// Sets or removes %APPDATA% for the test (as UTF-16, as the system keeps it)
// and puts the old value back afterwards.
class ScopedAppData {
 public:
  explicit ScopedAppData(const wchar_t* value) {
    if (const wchar_t* old = _wgetenv(L"APPDATA")) old_ = old;
    _wputenv_s(L"APPDATA", value);  // L"" removes it
  }
  ~ScopedAppData() { _wputenv_s(L"APPDATA", old_.c_str()); }

 private:
  std::wstring old_;
};

TEST(WinPathsTest, ConfigDirIsAppData) {
  {
    ScopedAppData app_data(L"C:\\Users\\\u5c71\u7530\\AppData\\Roaming");
    EXPECT_EQ(UserConfigDir().value(), "C:\\Users\\\u5c71\u7530\\AppData\\Roaming");
  }
  {
    ScopedAppData app_data(L"");
    auto missing = UserConfigDir();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "%AppData% is not defined");
  }
}

}  // namespace
}  // namespace korvalo::shell
