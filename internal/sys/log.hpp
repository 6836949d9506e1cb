#pragma once
// The program's log: stamped lines on standard error.

#include <string_view>

namespace korvalo::sys {

// Writes "YYYY/MM/DD HH:MM:SS message\n" (local time of Now()) to standard
// error in one write. Thread-safe; a failed write is dropped.
void LogLine(std::string_view message);

}  // namespace korvalo::sys
