/*
 * Builds one stamped line from the pinnable clock and writes it whole to standard error.
 */
#include "internal/sys/log.hpp"

#include <unistd.h>

#include <string>

#include "internal/sys/clock.hpp"
#include "internal/sys/fd.hpp"

namespace korvalo::sys {

void LogLine(std::string_view message) {
  std::string line = LogStamp(Now());
  line.push_back(' ');
  line.append(message);
  line.push_back('\n');
  WriteAll(STDERR_FILENO, line);
}

}  // namespace korvalo::sys
