// LogLine on Windows: the line goes to the standard error handle as it is,
// "\n" and all (the C runtime's text mode would turn it into "\r\n").
#include <windows.h>

#include <string>

#include "internal/sys/clock.hpp"
#include "internal/sys/log.hpp"

namespace korvalo::sys {

void LogLine(std::string_view message) {
  std::string line = LogStamp(Now());
  line.push_back(' ');
  line.append(message);
  line.push_back('\n');
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace korvalo::sys
