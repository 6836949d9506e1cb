// The per-user folders on Windows. Only the configuration folder is needed
// below the window; the window's own folders come with its shell.
#include <windows.h>
// After windows.h:
#include <sddl.h>

#include <string>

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

// Not a folder on Windows: the name of the instance's mutex and pipe,
// "<app_id>.<user SID>.<session>". The pipe namespace is shared by every
// user and session of the machine, the mutex's by the session only; both
// names carry the user and the session so that each desktop has its own
// instance.
Result<std::string> InstanceDir(std::string_view app_id) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return std::unexpected(sys::WinError("OpenProcessToken", "", ::GetLastError()));
  }
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buf(size, '\0');
  BOOL ok = ::GetTokenInformation(token, TokenUser, buf.data(), size, &size);
  DWORD code = ::GetLastError();
  ::CloseHandle(token);
  if (!ok) return std::unexpected(sys::WinError("GetTokenInformation", "", code));
  wchar_t* sid = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &sid)) {
    return std::unexpected(sys::WinError("ConvertSidToStringSid", "", ::GetLastError()));
  }
  std::string sid_text = sys::WideToUtf8(sid);
  ::LocalFree(sid);
  DWORD session = 0;
  ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
  return std::string(app_id) + "." + sid_text + "." + std::to_string(session);
}

}  // namespace korvalo::shell
