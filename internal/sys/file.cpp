#include "internal/sys/file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <new>

#include "internal/sys/fd.hpp"

namespace korvalo::sys {
namespace {

std::atomic<uint64_t> g_temp_counter{0};

// The folder part of path ("." when there is none, "/" for the root).
std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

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
