#include "internal/shell/instance.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "internal/shell/launch_codec.hpp"
#include "internal/sys/fd.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/log.hpp"

namespace korvalo::shell {
namespace {

constexpr std::string_view kAck = "ok\n";
constexpr size_t kMaxMessage = 1 << 20;
constexpr int kIoTimeoutMs = 5000;
// Hand-overs served at the same time; past this the oldest is dropped.
constexpr size_t kMaxPending = 16;

using sys::Fd;

// Creates path and each missing folder above it with mode 0700, then checks
// that it is a directory of this user that nobody else may enter. Something
// already at path is never created over: the check refuses it.
Status MakePrivateDir(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (auto made = sys::MakeDirs(path, 0700); !made) {
      return FailWrapped("create instance dir", made.error());
    }
    if (::lstat(path.c_str(), &st) != 0) {
      return FailWrapped("create instance dir", sys::SysError("lstat", path, errno));
    }
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    return Fail("instance dir " + path + " is not a private folder of this user");
  }
  return {};
}

Result<sockaddr_un> SocketAddress(const std::string& dir) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = dir + "/instance.sock";
  if (path.size() >= sizeof(addr.sun_path)) return Fail("instance socket path too long: " + path);
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

// Only a process of this user reaches the socket; still, a bad message must
// never take the running program down.
void Ignore(const Error& why) {
  sys::LogLine("instance socket: ignored a malformed hand-over: " + why.message);
}

// A connection accepted and not yet answered.
struct Pending {
  Fd fd;  // non-blocking
  std::string line;
  std::chrono::steady_clock::time_point deadline;
};

// Takes what the peer has sent so far. Returns the line with its '\n' once it
// is complete, "" while it is not; fails at the end of the stream or a line
// past kMaxMessage.
Result<std::string> Receive(Pending& c) {
  char buf[4096];
  ssize_t n = ::recv(c.fd.get(), buf, sizeof buf, 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return "";
  if (n < 0) return Fail(std::string("recv: ") + ::strerror(errno));
  if (n == 0) return Fail("closed before the end of the line");
  size_t old = c.line.size();
  c.line.append(buf, static_cast<size_t>(n));
  size_t end = c.line.find('\n', old);
  if (end != std::string::npos) return c.line.substr(0, end + 1);
  if (c.line.size() > kMaxMessage) return Fail("line longer than 1 MiB");
  return "";
}

bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int n;
  do {
    n = ::poll(&p, 1, timeout_ms);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

// Reads up to the first '\n' and returns the line without it; fails on
// timeout, end of stream or a line past kMaxMessage.
Result<std::string> ReadLine(int fd) {
  std::string line;
  char buf[4096];
  while (line.find('\n') == std::string::npos) {
    if (line.size() > kMaxMessage) return Fail("line longer than 1 MiB");
    if (!WaitFor(fd, POLLIN, kIoTimeoutMs)) return Fail("no complete line within 5 s");
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(std::string("recv: ") + ::strerror(errno));
    if (n == 0) return Fail("closed before the end of the line");
    line.append(buf, static_cast<size_t>(n));
  }
  line.resize(line.find('\n'));
  return line;
}

}  // namespace

struct InstanceLock::Impl {
  std::string sock_path;
  Fd lock_fd;
  Fd listen_fd;
  Fd wake_read;
  Fd wake_write;
  LaunchHandler on_launch;
  std::thread listener;
  std::mutex release_mu;
  bool released = false;

  // Serves every connection at once, each with its own deadline, so that a
  // peer that connects and says nothing cannot hold up a real hand-over.
  void Listen() {
    std::vector<Pending> pending;
    std::vector<pollfd> fds;
    while (true) {
      auto now = std::chrono::steady_clock::now();
      int timeout_ms = -1;
      for (size_t i = pending.size(); i-- > 0;) {
        if (pending[i].deadline <= now) {
          Ignore(Error{"no complete line within 5 s"});
          pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
          continue;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(pending[i].deadline - now);
        int ms = static_cast<int>(left.count());
        if (timeout_ms < 0 || ms < timeout_ms) timeout_ms = ms;
      }
      fds.assign({{listen_fd.get(), POLLIN, 0}, {wake_read.get(), POLLIN, 0}});
      for (const Pending& c : pending) fds.push_back({c.fd.get(), POLLIN, 0});
      int n = ::poll(fds.data(), fds.size(), timeout_ms);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || fds[1].revents != 0) return;
      // Backwards, so that erasing leaves the indices still to visit alone.
      for (size_t i = pending.size(); i-- > 0;) {
        if (fds[i + 2].revents == 0) continue;
        auto line = Receive(pending[i]);
        if (line && line->empty()) continue;  // more to come
        Fd conn = std::move(pending[i].fd);
        pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
        auto launch =
            line ? DecodeLaunch(line->substr(0, line->size() - 1)) : std::unexpected(line.error());
        if (!launch) {
          Ignore(launch.error());
          continue;
        }
        // The ack fits a fresh socket's buffer: no wait for the peer.
        if (sys::WriteAll(conn.get(), kAck, 0) != 0) continue;
        conn.Reset();
        if (on_launch) on_launch(*launch);
      }
      if ((fds[0].revents & POLLIN) != 0) {
        Fd conn(::accept4(listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!conn.valid()) continue;
        if (pending.size() >= kMaxPending) {
          // The oldest has been silent longest.
          Ignore(Error{"dropped for a newer connection"});
          pending.erase(pending.begin());
        }
        // From now, not from before the wait: poll may have slept for hours.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
        pending.push_back({std::move(conn), {}, deadline});
      }
    }
  }
};

InstanceLock::InstanceLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

InstanceLock::~InstanceLock() { Release(); }

Result<std::unique_ptr<InstanceLock>> InstanceLock::Acquire(const std::string& dir,
                                                            LaunchHandler on_launch) {
  if (auto st = MakePrivateDir(dir); !st) return std::unexpected(st.error());
  auto addr = SocketAddress(dir);
  if (!addr) return std::unexpected(addr.error());

  auto impl = std::make_unique<Impl>();
  impl->sock_path = addr->sun_path;
  impl->on_launch = std::move(on_launch);
  std::string lock_path = dir + "/instance.lock";
  impl->lock_fd = Fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!impl->lock_fd.valid()) {
    return FailWrapped("take instance lock", sys::SysError("open", lock_path, errno));
  }
  if (::flock(impl->lock_fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::unique_ptr<InstanceLock>();
    return FailWrapped("take instance lock", sys::SysError("flock", lock_path, errno));
  }

  // Holding the lock, any socket file left is stale.
  ::unlink(impl->sock_path.c_str());
  impl->listen_fd = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!impl->listen_fd.valid()) {
    return FailWrapped("listen on instance socket",
                       sys::SysError("socket", impl->sock_path, errno));
  }
  if (::bind(impl->listen_fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    return FailWrapped("listen on instance socket", sys::SysError("bind", impl->sock_path, errno));
  }
  if (::listen(impl->listen_fd.get(), 16) != 0) {
    return FailWrapped("listen on instance socket",
                       sys::SysError("listen", impl->sock_path, errno));
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    ::unlink(impl->sock_path.c_str());
    return FailWrapped("listen on instance socket", sys::SysError("pipe2", dir, errno));
  }
  impl->wake_read = Fd(pipe_fds[0]);
  impl->wake_write = Fd(pipe_fds[1]);
  Impl* raw = impl.get();
  impl->listener = std::thread([raw] { raw->Listen(); });
  return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(impl)));
}

void InstanceLock::Release() {
  if (!impl_) return;
  std::lock_guard lock(impl_->release_mu);
  if (impl_->released) return;
  impl_->released = true;
  // The socket goes first: once the lock is dropped, a new holder may
  // already have put its own socket file in place.
  ::unlink(impl_->sock_path.c_str());
  char one = 1;
  [[maybe_unused]] ssize_t n = ::write(impl_->wake_write.get(), &one, 1);
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->listen_fd.Reset();
  impl_->lock_fd.Reset();
}

Status HandOver(const std::string& dir, const Launch& launch, std::chrono::milliseconds patience) {
  auto addr = SocketAddress(dir);
  if (!addr) return std::unexpected(addr.error());
  std::string message = EncodeLaunch(launch);
  auto deadline = std::chrono::steady_clock::now() + patience;
  std::string last_error = "no attempt made";
  do {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return std::unexpected(sys::SysError("socket", addr->sun_path, errno));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
      last_error = sys::SysError("connect", addr->sun_path, errno).message;
    } else {
      if (sys::WriteAll(fd.get(), message, kIoTimeoutMs) == 0) {
        auto ack = ReadLine(fd.get());
        if (ack && *ack + "\n" == kAck) return {};
      }
      last_error = "no acknowledgement from " + std::string(addr->sun_path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  } while (std::chrono::steady_clock::now() < deadline);
  return Fail(last_error);
}

}  // namespace korvalo::shell
