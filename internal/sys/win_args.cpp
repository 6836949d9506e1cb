/*
 * Rebuilds the program's arguments on Windows from the process's UTF-16 command line, converting
 * each to UTF-8 and skipping the program name; argc and argv go unread.
 */
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "internal/sys/args.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::sys {

std::vector<std::string> CommandLineArgs(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> out;
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (wide == nullptr) return out;
  for (int i = 1; i < n; ++i) out.push_back(WideToUtf8(wide[i]));
  ::LocalFree(wide);
  return out;
}

}  // namespace korvalo::sys
