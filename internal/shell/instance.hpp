#pragma once
// One running instance per user: an exclusive flock on <dir>/instance.lock,
// and a Unix socket <dir>/instance.sock on which the holder receives the
// {cwd, argv} of later launches. The kernel drops the lock when the holder
// dies, so a stale lock cannot block a start.

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "internal/error.hpp"

namespace korvalo::shell {

// What a later launch hands over to the running instance.
struct Launch {
  std::string cwd;
  std::vector<std::string> argv;
};

// The list as its elements separated by single spaces inside square brackets,
// with the control characters of each written as \n, \r, \t or \xNN.
std::string FormatArgs(std::span<const std::string> args);

class InstanceLock {
 public:
  using LaunchHandler = std::function<void(const Launch&)>;

  // Creates dir (0700) when missing and takes the lock. Returns nullptr when
  // another process holds it. Otherwise listens on the socket (replacing a
  // stale socket file) and calls on_launch on its own thread for every
  // hand-over received, after acknowledging it. Fails when dir is not a
  // private folder of this user or the lock or socket cannot be set up.
  static Result<std::unique_ptr<InstanceLock>> Acquire(const std::string& dir,
                                                       LaunchHandler on_launch);

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Stops listening and removes the socket file, then drops the lock.
  // Idempotent; waits for a hand-over being handled to finish.
  void Release();

 private:
  struct Impl;
  explicit InstanceLock(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Sends launch to the holder listening in dir and waits for its
// acknowledgement, retrying the connection until patience runs out.
// Fails with a message saying why when no holder acknowledged.
Status HandOver(const std::string& dir, const Launch& launch, std::chrono::milliseconds patience);

}  // namespace korvalo::shell
