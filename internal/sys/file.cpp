#include "internal/sys/file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <new>

namespace korvalo::sys {
namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now and reports the result, which a write must check.
  int Close() {
    int r = ::close(fd);
    fd = -1;
    return r;
  }
};

std::atomic<uint64_t> g_temp_counter{0};

}  // namespace

Error SysError(std::string_view op, std::string_view path, int err) {
  char buf[256];
  std::string reason = strerror_r(err, buf, sizeof buf);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string m;
  m.reserve(op.size() + path.size() + reason.size() + 3);
  m.append(op).append(" ").append(path).append(": ").append(reason);
  return Error{std::move(m), ErrorCode::kInternal};
}

Result<std::string> ReadFile(const std::string& path) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return std::unexpected(SysError("open", path, errno));
  struct stat st {};
  size_t hint = 0;
  if (::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    hint = static_cast<size_t>(st.st_size);
  }
  std::string data;
  try {
    // Read straight into the result: one buffer, no copy afterwards. One byte
    // past the expected size tells whether the file grew meanwhile.
    data.resize(hint + 1);
    size_t used = 0;
    for (;;) {
      if (used == data.size()) data.resize(data.size() * 2);
      ssize_t n = ::read(f.fd, data.data() + used, data.size() - used);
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
  for (int attempt = 0; f.fd < 0; ++attempt) {
    tmp = dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
          std::to_string(g_temp_counter.fetch_add(1));
    f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (f.fd < 0 && (errno != EEXIST || attempt >= 100)) {
      return std::unexpected(SysError("open", path, errno));
    }
  }
  auto fail = [&](std::string_view op, int err) {
    if (f.fd >= 0) f.Close();
    ::unlink(tmp.c_str());
    return std::unexpected(SysError(op, path, err));
  };
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(f.fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    off += static_cast<size_t>(n);
  }
  if (f.Close() != 0) return fail("close", errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
  return {};
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string p(dir);
  if (!p.empty() && p.back() != '/') p.push_back('/');
  p.append(name);
  return p;
}

}  // namespace korvalo::sys
