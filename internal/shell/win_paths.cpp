// The per-user folders on Windows. Only the configuration folder is needed
// below the window; the window's own folders come with its shell.
#include <windows.h>

#include "internal/shell/paths.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {

// The roaming application-data folder, from the environment as it is given
// (no folder lookup through the shell), read as UTF-16 so that a user folder
// such as "C:\Users\山田" survives.
Result<std::string> UserConfigDir() {
  DWORD n = ::GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  std::wstring value;
  while (n > value.size()) {
    value.resize(n);
    n = ::GetEnvironmentVariableW(L"APPDATA", value.data(), n);
  }
  value.resize(n);
  if (value.empty()) return Fail("%AppData% is not defined");
  return sys::WideToUtf8(value);
}

}  // namespace korvalo::shell
