// The single instance on Windows: a named mutex in the session's namespace
// is the lock, and its holder serves a named pipe on which later launches
// hand over their {cwd, argv} line. "dir" of the shared interface is the
// name both are built from (InstanceDir). The system drops the mutex when
// the holder dies, so a stale lock cannot exist.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "internal/shell/instance.hpp"
#include "internal/shell/launch_codec.hpp"
#include "internal/sys/log.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

constexpr std::string_view kAck = "ok\n";
constexpr size_t kMaxMessage = 1 << 20;
constexpr DWORD kIoTimeoutMs = 5000;
// Hand-overs served at the same time; past this a new one is refused.
constexpr size_t kMaxPending = 16;

// Owns one kernel handle; closes it once.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~Handle() { Reset(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr; }
  void Reset() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

Result<std::wstring> WideName(std::string_view prefix, const std::string& base) {
  auto wide = sys::Utf8ToWide(base);
  if (!wide) return std::unexpected(wide.error());
  auto p = sys::Utf8ToWide(prefix);
  if (!p) return std::unexpected(p.error());
  return *p + *wide;
}

// One read or write on an overlapped handle, given up after timeout_ms or
// when stop (may be null) is set. Returns the bytes moved, or 0 with the
// reason in *why.
DWORD TimedIo(HANDLE h, bool write, void* buf, DWORD n, DWORD timeout_ms, HANDLE stop,
              std::string* why) {
  Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event.valid()) {
    *why = sys::WinError("CreateEvent", "", ::GetLastError()).message;
    return 0;
  }
  OVERLAPPED ov{};
  ov.hEvent = event.get();
  BOOL ok = write ? ::WriteFile(h, buf, n, nullptr, &ov) : ::ReadFile(h, buf, n, nullptr, &ov);
  if (!ok && ::GetLastError() != ERROR_IO_PENDING) {
    DWORD code = ::GetLastError();
    *why = code == ERROR_BROKEN_PIPE ? "closed before the end of the line"
                                     : sys::WinError(write ? "write" : "read", "", code).message;
    return 0;
  }
  HANDLE waits[2] = {event.get(), stop};
  DWORD w = ::WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, timeout_ms);
  if (w != WAIT_OBJECT_0) {
    ::CancelIoEx(h, &ov);
    DWORD ignored = 0;
    ::GetOverlappedResult(h, &ov, &ignored, TRUE);
    *why = w == WAIT_TIMEOUT ? "no complete line within 5 s" : "shutting down";
    return 0;
  }
  DWORD done = 0;
  if (!::GetOverlappedResult(h, &ov, &done, FALSE)) {
    DWORD code = ::GetLastError();
    *why = code == ERROR_BROKEN_PIPE ? "closed before the end of the line"
                                     : sys::WinError(write ? "write" : "read", "", code).message;
    return 0;
  }
  if (done == 0) *why = "closed before the end of the line";
  return done;
}

// Reads up to the first '\n' within one deadline; returns the line with it.
Result<std::string> ReadLine(HANDLE h, HANDLE stop) {
  std::string line;
  char buf[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
  while (line.find('\n') == std::string::npos) {
    if (line.size() > kMaxMessage) return Fail("line longer than 1 MiB");
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                             std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fail("no complete line within 5 s");
    std::string why;
    DWORD n = TimedIo(h, false, buf, sizeof buf, static_cast<DWORD>(left.count()), stop, &why);
    if (n == 0) return Fail(why);
    line.append(buf, n);
  }
  return line.substr(0, line.find('\n') + 1);
}

void Ignore(const Error& why) {
  sys::LogLine("instance pipe: ignored a malformed hand-over: " + why.message);
}

}  // namespace

struct InstanceLock::Impl {
  std::wstring pipe_name;
  Handle mutex;
  Handle stop;  // manual-reset; set by Release
  Handle first_pipe;  // created with FILE_FLAG_FIRST_PIPE_INSTANCE
  LaunchHandler on_launch;
  std::thread listener;
  std::mutex mu;  // guards clients
  std::vector<std::thread> clients;
  size_t active = 0;
  std::mutex release_mu;
  bool released = false;

  // Waits for a client on each pipe instance in turn and serves every
  // connection on its own thread, so that a peer that connects and says
  // nothing cannot hold up a real hand-over.
  void Listen() {
    Handle pipe = std::move(first_pipe);
    while (true) {
      if (!pipe.valid()) {
        pipe = Handle(::CreateNamedPipeW(
            pipe_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
            PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
        if (!pipe.valid()) {
          sys::LogLine(sys::WinError("instance pipe: CreateNamedPipe", "", ::GetLastError()).message);
          if (::WaitForSingleObject(stop.get(), 1000) == WAIT_OBJECT_0) return;
          continue;
        }
      }
      Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
      OVERLAPPED ov{};
      ov.hEvent = event.get();
      bool connected = ::ConnectNamedPipe(pipe.get(), &ov) != 0;
      DWORD err = ::GetLastError();
      if (!connected && err == ERROR_PIPE_CONNECTED) connected = true;
      if (!connected && err == ERROR_IO_PENDING) {
        HANDLE waits[2] = {event.get(), stop.get()};
        DWORD w = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (w != WAIT_OBJECT_0) {
          ::CancelIoEx(pipe.get(), &ov);
          DWORD ignored = 0;
          ::GetOverlappedResult(pipe.get(), &ov, &ignored, TRUE);
          return;
        }
        DWORD ignored = 0;
        connected = ::GetOverlappedResult(pipe.get(), &ov, &ignored, FALSE) != 0;
      }
      if (!connected) {
        pipe.Reset();
        continue;
      }
      std::lock_guard lock(mu);
      if (active >= kMaxPending) {
        Ignore(Error{"too many hand-overs at once"});
        ::DisconnectNamedPipe(pipe.get());
        pipe.Reset();
        continue;
      }
      ++active;
      clients.emplace_back([this, conn = std::move(pipe)]() mutable {
        Serve(conn.get());
        std::lock_guard done(mu);
        --active;
      });
    }
  }

  void Serve(HANDLE conn) {
    auto line = ReadLine(conn, stop.get());
    if (!line) {
      Ignore(line.error());
      return;
    }
    auto launch = DecodeLaunch(std::string_view(*line).substr(0, line->size() - 1));
    if (!launch) {
      Ignore(launch.error());
      return;
    }
    // The ack stays readable after this end closes (only DisconnectNamedPipe
    // would discard it).
    std::string ack(kAck);
    std::string why;
    if (TimedIo(conn, true, ack.data(), static_cast<DWORD>(ack.size()), kIoTimeoutMs, stop.get(),
                &why) != ack.size()) {
      return;
    }
    if (on_launch) on_launch(*launch);
  }
};

InstanceLock::InstanceLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

InstanceLock::~InstanceLock() { Release(); }

Result<std::unique_ptr<InstanceLock>> InstanceLock::Acquire(const std::string& dir,
                                                            LaunchHandler on_launch) {
  auto mutex_name = WideName("Local\\", dir);
  if (!mutex_name) return FailWrapped("take instance lock", mutex_name.error());
  auto pipe_name = WideName("\\\\.\\pipe\\", dir);
  if (!pipe_name) return FailWrapped("take instance lock", pipe_name.error());

  auto impl = std::make_unique<Impl>();
  impl->pipe_name = *pipe_name;
  impl->on_launch = std::move(on_launch);
  impl->mutex = Handle(::CreateMutexW(nullptr, TRUE, mutex_name->c_str()));
  if (!impl->mutex.valid()) {
    return FailWrapped("take instance lock", sys::WinError("CreateMutex", dir, ::GetLastError()));
  }
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return std::unique_ptr<InstanceLock>();

  // The first instance of the pipe name: creation fails when another
  // process already serves that name, so no one can sit in front of us.
  // The default security grants write access to this user only.
  impl->first_pipe = Handle(::CreateNamedPipeW(
      impl->pipe_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
  if (!impl->first_pipe.valid()) {
    return FailWrapped("listen on instance pipe",
                       sys::WinError("CreateNamedPipe", dir, ::GetLastError()));
  }
  impl->stop = Handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!impl->stop.valid()) {
    return FailWrapped("listen on instance pipe", sys::WinError("CreateEvent", dir, ::GetLastError()));
  }
  Impl* raw = impl.get();
  impl->listener = std::thread([raw] { raw->Listen(); });
  return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(impl)));
}

void InstanceLock::Release() {
  if (!impl_) return;
  std::lock_guard lock(impl_->release_mu);
  if (impl_->released) return;
  impl_->released = true;
  ::SetEvent(impl_->stop.get());
  if (impl_->listener.joinable()) impl_->listener.join();
  std::vector<std::thread> clients;
  {
    std::lock_guard guard(impl_->mu);
    clients.swap(impl_->clients);
  }
  for (std::thread& t : clients) t.join();
  // The pipe instances are closed by now; the lock goes last.
  ::ReleaseMutex(impl_->mutex.get());
  impl_->mutex.Reset();
}

Status HandOver(const std::string& dir, const Launch& launch, std::chrono::milliseconds patience) {
  auto pipe_name = WideName("\\\\.\\pipe\\", dir);
  if (!pipe_name) return std::unexpected(pipe_name.error());
  std::string message = EncodeLaunch(launch);
  auto deadline = std::chrono::steady_clock::now() + patience;
  std::string last_error = "no attempt made";
  do {
    // Identification only: the holder may learn who we are, never act as us.
    Handle pipe(::CreateFileW(pipe_name->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                              nullptr));
    if (!pipe.valid()) {
      DWORD code = ::GetLastError();
      last_error = sys::WinError("connect", dir, code).message;
      if (code == ERROR_PIPE_BUSY) ::WaitNamedPipeW(pipe_name->c_str(), 100);
    } else {
      std::string why;
      if (TimedIo(pipe.get(), true, message.data(), static_cast<DWORD>(message.size()),
                  kIoTimeoutMs, nullptr, &why) == message.size()) {
        auto ack = ReadLine(pipe.get(), nullptr);
        if (ack && *ack == kAck) return {};
      }
      last_error = "no acknowledgement from the instance pipe " + dir;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  } while (std::chrono::steady_clock::now() < deadline);
  return Fail(last_error);
}

}  // namespace korvalo::shell
