#pragma once
// A file descriptor that closes itself, and a write that goes on until all
// bytes are out.

#include <string_view>
#include <utility>

namespace korvalo::sys {

// Owns one file descriptor (or none, -1) and closes it on destruction.
// Move-only; not thread-safe.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor, if any, ignoring the result.
  void Reset();
  // Closes the descriptor now and returns 0, or the errno of close(2), which
  // a writer must check: the last write error may only show here.
  int Close();

 private:
  int fd_ = -1;
};

// Writes all of data to fd, going on after partial writes and EINTR. A
// socket whose peer has gone fails with EPIPE instead of raising SIGPIPE.
// With timeout_ms >= 0, waits at most that long for fd to take each part.
// Returns 0, or the errno of the failure (ETIMEDOUT when a wait ran out,
// EIO when a write took nothing).
int WriteAll(int fd, std::string_view data, int timeout_ms = -1);

}  // namespace korvalo::sys
