#include "internal/sys/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "internal/sys/clock.hpp"

namespace korvalo::sys {

void LogLine(std::string_view message) {
  std::string line = LogStamp(Now());
  line.push_back(' ');
  line.append(message);
  line.push_back('\n');
  size_t off = 0;
  while (off < line.size()) {
    ssize_t n = ::write(STDERR_FILENO, line.data() + off, line.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
}

}  // namespace korvalo::sys
