#include "internal/sys/file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <new>
#include <utility>

#include "internal/sys/fd.hpp"

namespace korvalo::sys {
namespace {

std::atomic<uint64_t> g_temp_counter{0};

}  // namespace

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Error SysError(std::string_view op, std::string_view path, int err) {
  char buf[256];
  std::string reason = strerror_r(err, buf, sizeof buf);
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string m;
  m.reserve(op.size() + path.size() + reason.size() + 3);
  m.append(op).append(" ").append(path).append(": ").append(reason);
  return Error{std::move(m)};
}

Result<std::string> ReadFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes
  // nothing for the regular files and folders read below.
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!f.valid()) return std::unexpected(SysError("open", path, errno));
  struct stat st {};
  if (::fstat(f.get(), &st) != 0) return std::unexpected(SysError("read", path, errno));
  // A FIFO may never end and a device may never stop giving bytes.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return std::unexpected(Error{"read " + path + ": not a regular file"});
  }
  size_t hint = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::string data;
  try {
    // Read straight into the result: one buffer, no copy afterwards. One byte
    // past the expected size tells whether the file grew meanwhile.
    data.resize(hint + 1);
    size_t used = 0;
    for (;;) {
      if (used == data.size()) data.resize(data.size() * 2);
      ssize_t n = ::read(f.get(), data.data() + used, data.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(SysError("read", path, errno));
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
    data.resize(used);
  } catch (const std::bad_alloc&) {
    return std::unexpected(SysError("read", path, ENOMEM));
  } catch (const std::length_error&) {
    return std::unexpected(SysError("read", path, EFBIG));
  }
  return data;
}

Status ReplaceFile(const std::string& path, std::string_view data) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

  // A hidden name of our own beside the target; O_EXCL makes it ours alone.
  std::string tmp;
  Fd f;
  for (int attempt = 0; !f.valid(); ++attempt) {
    tmp = dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
          std::to_string(g_temp_counter.fetch_add(1));
    f = Fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!f.valid() && (errno != EEXIST || attempt >= 100)) {
      return std::unexpected(SysError("open", path, errno));
    }
  }
  auto fail = [&](std::string_view op, int err) {
    f.Reset();
    ::unlink(tmp.c_str());
    return std::unexpected(SysError(op, path, err));
  };
  if (int err = WriteAll(f.get(), data); err != 0) return fail("write", err);
  if (int err = f.Close(); err != 0) return fail("close", err);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
  return {};
}

Status MakeDirs(const std::string& dir, mode_t mode) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return std::unexpected(SysError("mkdir", dir, ENOTDIR));
  }
  std::string parent = DirOf(dir);
  if (parent != dir && parent != "." && parent != "/") {
    if (auto s = MakeDirs(parent, mode); !s) return s;
  }
  if (::mkdir(dir.c_str(), mode) != 0) {
    int err = errno;
    // Made meanwhile by someone else: as good as made here.
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return std::unexpected(SysError("mkdir", dir, err));
  }
  return {};
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string p(dir);
  if (!p.empty() && p.back() != '/') p.push_back('/');
  p.append(name);
  return p;
}

}  // namespace korvalo::sys

namespace korvalo::sys {

Result<bool> PathExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(SysError("stat", path, errno));
}

Status CopyFile(const std::string& src, const std::string& dst) {
  Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return std::unexpected(SysError("open", src, errno));
  Fd out(::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) return std::unexpected(SysError("open", dst, errno));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(SysError("read", src, errno));
    }
    int err = WriteAll(out.get(), std::string_view(buf, static_cast<size_t>(n)));
    if (err != 0) return std::unexpected(SysError("write", dst, err));
  }
  return {};
}

DirLock::DirLock(DirLock&& o) noexcept : handle_(std::exchange(o.handle_, -1)) {}

DirLock& DirLock::operator=(DirLock&& o) noexcept {
  if (this != &o) {
    Release();
    handle_ = std::exchange(o.handle_, -1);
  }
  return *this;
}

DirLock::~DirLock() { Release(); }

// Closing the descriptor drops the flock.
void DirLock::Release() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

// The lock is on the folder itself, so no file is added beside what it holds,
// and the kernel drops it when the process dies.
Result<DirLock> LockDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(SysError("open", dir, errno));
  DirLock lock;
  lock.handle_ = fd;  // closed by lock from here on
  while (::flock(fd, LOCK_EX) != 0) {
    const int err = errno;
    if (err != EINTR) return std::unexpected(SysError("flock", dir, err));
  }
  return lock;
}

}  // namespace korvalo::sys
