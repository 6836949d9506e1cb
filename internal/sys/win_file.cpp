// The file calls of file.hpp on Windows: wide-character calls on UTF-16
// paths, messages with the system's own text.
#include <string.h>
#include <windows.h>
// <windows.h> names these as macros for its own A/W calls; ours are meant.
#undef CopyFile
#undef ReplaceFile

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "internal/sys/file.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::sys {
namespace {

// Numbers temporary names within this process; with the process id it keeps concurrent calls
// apart, and fetch_add gives each thread a distinct number.
std::atomic<uint64_t> g_temp_counter{0};

// Owns one HANDLE from CreateFileW and closes it on destruction.
class Handle {
 public:
  // CreateFileW's failure value INVALID_HANDLE_VALUE counts as empty, so a failed open gives a
  // Handle that closes nothing.
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
  // The self check stops a self-move from closing the handle it keeps.
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void Reset() {
    if (valid()) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  // Closes now; returns 0 or the error code of CloseHandle.
  DWORD Close() {
    // h_ is taken out first, so the destructor does not close it again even when CloseHandle
    // fails.
    BOOL ok = ::CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE));
    return ok ? 0 : ::GetLastError();
  }

 private:
  HANDLE h_;
};

bool IsSep(char c) { return c == '/' || c == '\\'; }

// The length of path's root: "C:\" 3, "C:" 2, "\\server\share\" up to the
// share's end, "\" 1; 0 for a relative path.
size_t RootLength(std::string_view p) {
  // Examples: "C:\a" gives 3, "C:a" gives 2, "\a" gives 1, "a\b" gives 0.
  if (p.size() >= 2 && p[1] == ':') return p.size() >= 3 && IsSep(p[2]) ? 3 : 2;
  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
    // "\\srv\share\x" gives 12, up to and including the separator after the share; "\\srv" alone
    // gives its whole length 4.
    size_t server_end = p.find_first_of("/\\", 2);
    if (server_end == std::string_view::npos) return p.size();
    size_t share_end = p.find_first_of("/\\", server_end + 1);
    return share_end == std::string_view::npos ? p.size() : share_end + 1;
  }
  return !p.empty() && IsSep(p[0]) ? 1 : 0;
}

// No security attributes or template file are passed; callers add FILE_FLAG_BACKUP_SEMANTICS where
// a folder must open.
Handle Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return Handle(::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

// Writes all of data; 0 or the error code.
DWORD WriteAllTo(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    // WriteFile takes a DWORD count, so data goes in parts of at most 1 GiB; a 3 GiB string takes
    // three calls.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, data.data(), chunk, &written, nullptr)) return ::GetLastError();
    // A call that succeeds but writes nothing would loop for ever, so it ends as
    // ERROR_WRITE_FAULT.
    if (written == 0) return ERROR_WRITE_FAULT;
    data.remove_prefix(written);
  }
  return 0;
}

}  // namespace

Error SysError(std::string_view op, std::string_view path, int err) {
  char buf[256] = {};
  // This takes a C runtime errno value; Windows error codes from GetLastError go through WinError
  // instead.
  strerror_s(buf, sizeof buf, err);
  std::string reason = buf;
  // Only an ASCII capital is lowered; any other first byte is kept as is.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
  std::string m;
  m.append(op).append(" ").append(path).append(": ").append(reason);
  return Error{std::move(m)};
}

Result<std::string> ReadFile(const std::string& path) {
  // The path is converted to UTF-16 first; a failed conversion returns its error without touching
  // the file system.
  auto wide = WidePath(path);
  if (!wide) return std::unexpected(wide.error());
  // Backup semantics open a folder too, which then fails to read, as it does
  // on other systems.
  Handle f = Open(*wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS);
  // The share flags let other processes read, write or delete the file while it is open here.
  if (!f.valid()) return std::unexpected(WinError("open", path, ::GetLastError()));
  LARGE_INTEGER size{};
  // The size is only a hint: a failed GetFileSizeEx or an empty file gives 0, and the loop grows
  // the buffer as needed.
  size_t hint = ::GetFileSizeEx(f.get(), &size) && size.QuadPart > 0
                    ? static_cast<size_t>(size.QuadPart)
                    : 0;
  std::string data;
  try {
    // One byte past the hint lets the end show without a resize: a 10-byte file fills 10 of 11
    // bytes, and the next read returns 0.
    data.resize(hint + 1);
    size_t used = 0;
    for (;;) {
      // Doubling when full keeps reads few if the file grew after its size was taken.
      if (used == data.size()) data.resize(data.size() * 2);
      DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - used, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(f.get(), data.data() + used, want, &got, nullptr)) {
        return std::unexpected(WinError("read", path, ::GetLastError()));
      }
      // A successful read of 0 bytes is end of file.
      if (got == 0) break;
      used += got;
    }
    data.resize(used);
  } catch (const std::bad_alloc&) {
    // Both a failed allocation and a size beyond max_size are reported as out of memory.
    return std::unexpected(WinError("read", path, ERROR_NOT_ENOUGH_MEMORY));
  } catch (const std::length_error&) {
    return std::unexpected(WinError("read", path, ERROR_NOT_ENOUGH_MEMORY));
  }
  return data;
}

Status ReplaceFile(const std::string& path, std::string_view data) {
  auto target = WidePath(path);
  if (!target) return std::unexpected(target.error());
  // Either separator splits off the folder, which keeps its trailing separator so the temporary
  // name is appended directly.
  size_t slash = path.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

  // A hidden name of our own beside the target; CREATE_NEW makes it ours alone.
  std::wstring tmp;
  Handle f(INVALID_HANDLE_VALUE);
  // Up to 101 names are tried; only ERROR_FILE_EXISTS moves on to the next counter value, and any
  // other failure ends at once.
  for (int attempt = 0; !f.valid(); ++attempt) {
    auto name = WidePath(dir + "." + base + ".tmp-" + std::to_string(::GetCurrentProcessId()) +
                         "-" + std::to_string(g_temp_counter.fetch_add(1)));
    if (!name) return std::unexpected(name.error());
    tmp = std::move(*name);
    // Share mode 0 keeps others from opening the temporary file while it is written; CREATE_NEW
    // fails if the name is taken.
    f = Open(tmp, GENERIC_WRITE, 0, CREATE_NEW);
    DWORD err = f.valid() ? 0 : ::GetLastError();
    if (!f.valid() && (err != ERROR_FILE_EXISTS || attempt >= 100)) {
      return std::unexpected(WinError("open", path, err));
    }
  }
  // The handle is closed before the delete, so the temporary file is not held open while it is
  // removed.
  auto fail = [&](std::string_view op, DWORD err) {
    f.Reset();
    ::DeleteFileW(tmp.c_str());
    return std::unexpected(WinError(op, path, err));
  };
  if (DWORD err = WriteAllTo(f.get(), data); err != 0) return fail("write", err);
  // Flushing before the rename puts the new bytes on disk before the name points at them.
  if (!::FlushFileBuffers(f.get())) return fail("sync", ::GetLastError());
  if (DWORD err = f.Close(); err != 0) return fail("close", err);
  // MOVEFILE_REPLACE_EXISTING lets an earlier target be replaced; MOVEFILE_WRITE_THROUGH returns
  // only once the move is on disk.
  if (!::MoveFileExW(tmp.c_str(), target->c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail("rename", ::GetLastError());
  }
  return {};
}

Status MakeDirs(const std::string& dir, mode_t /*mode*/) {
  auto wide = WidePath(dir);
  if (!wide) return std::unexpected(wide.error());
  // Any attributes mean something exists: a folder succeeds at once, anything else fails with a
  // fixed text rather than a system code.
  DWORD attrs = ::GetFileAttributesW(wide->c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return {};
    return Fail("mkdir " + dir + ": not a directory");
  }
  std::string parent = DirOf(dir);
  // For "C:\a\b" the parent "C:\a" is made first; the next parent "C:\" is no longer than its root
  // length 3, so the walk stops there.
  if (parent != dir && parent != "." && parent.size() > RootLength(parent)) {
    if (auto s = MakeDirs(parent, 0); !s) return s;
  }
  if (!::CreateDirectoryW(wide->c_str(), nullptr)) {
    // The error is read before GetFileAttributesW, which may overwrite it.
    DWORD err = ::GetLastError();
    // Made meanwhile by someone else: as good as made here.
    attrs = ::GetFileAttributesW(wide->c_str());
    if (err == ERROR_ALREADY_EXISTS && attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      return {};
    }
    return std::unexpected(WinError("mkdir", dir, err));
  }
  return {};
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string p(dir);
  // No separator after a bare drive: "C:" with "f" gives "C:f", relative to that drive's current
  // folder.
  if (!p.empty() && !IsSep(p.back()) && p.back() != ':') p.push_back('\\');
  p.append(name);
  return p;
}

std::string DirOf(const std::string& path) {
  // Examples: "C:\a\f" gives "C:\a"; "C:\f" gives "C:\", its last separator lying inside the root;
  // "\\srv\share\f" gives "\\srv\share\"; "f" gives ".".
  const size_t root = RootLength(path);
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos || slash < root) {
    return root == 0 ? "." : path.substr(0, root);
  }
  if (slash + 1 <= root) return path.substr(0, root);
  return path.substr(0, slash);
}

Result<bool> PathExists(const std::string& path) {
  auto wide = WidePath(path);
  if (!wide) return std::unexpected(wide.error());
  if (::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  DWORD err = ::GetLastError();
  // Both codes mean absent: a missing last part or a missing folder above it.
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return false;
  return std::unexpected(WinError("stat", path, err));
}

Status CopyFile(const std::string& src, const std::string& dst) {
  auto wsrc = WidePath(src);
  if (!wsrc) return std::unexpected(wsrc.error());
  auto wdst = WidePath(dst);
  if (!wdst) return std::unexpected(wdst.error());
  // CREATE_ALWAYS creates the target or truncates it; share mode 0 keeps others out while it is
  // written.
  Handle in = Open(*wsrc, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!in.valid()) return std::unexpected(WinError("open", src, ::GetLastError()));
  Handle out = Open(*wdst, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!out.valid()) return std::unexpected(WinError("open", dst, ::GetLastError()));
  // A 64 KiB buffer per thread keeps it off the stack and unshared between threads copying at
  // once.
  static thread_local char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.get(), buf, sizeof buf, &got, nullptr)) {
      return std::unexpected(WinError("read", src, ::GetLastError()));
    }
    if (got == 0) break;
    if (DWORD err = WriteAllTo(out.get(), std::string_view(buf, got)); err != 0) {
      return std::unexpected(WinError("write", dst, err));
    }
  }
  // The close result counts as a write failure, since a last write error may only show when the
  // handle closes.
  if (DWORD err = out.Close(); err != 0) return std::unexpected(WinError("write", dst, err));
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

void DirLock::Release() {
  // -1 marks no lock: default-made, moved from or released.
  if (handle_ == -1) return;
  // handle_ is cleared first, so a second Release or the destructor finds nothing to release.
  HANDLE mutex = reinterpret_cast<HANDLE>(std::exchange(handle_, -1));
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

// A folder handle cannot be locked on Windows, so the lock is a named mutex
// whose name is made from the folder's full path, upper-cased as the file
// system compares names. The system releases it when the holder dies.
Result<DirLock> LockDir(const std::string& dir) {
  auto wide = WidePath(dir);
  if (!wide) return std::unexpected(wide.error());
  // The first call returns the needed length with the terminator; the second returns the length
  // without it, which the resize keeps.
  DWORD n = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  if (n == 0 || (n = ::GetFullPathNameW(wide->c_str(), n, full.data(), nullptr)) == 0) {
    return std::unexpected(WinError("open", dir, ::GetLastError()));
  }
  full.resize(n);
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  // Dropping trailing backslashes makes "C:\a" and "C:\a\" one name; upper-casing makes "c:\A"
  // match as well.
  if (!full.empty()) {
    ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  }
  // FNV-1a over the UTF-16 units: mutex names may not hold '\'.
  uint64_t hash = 1469598103934665603ull;
  // The hash stands for the path in the name, so two paths with the same hash share one lock.
  for (wchar_t c : full) {
    hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\korvalo-dir-lock-%016llx", static_cast<unsigned long long>(hash));
  // The mutex is not owned at creation, so taking the lock goes through the wait below whether it
  // is new or already exists.
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) return std::unexpected(WinError("lock", dir, ::GetLastError()));
  DirLock lock;
  lock.handle_ = reinterpret_cast<intptr_t>(mutex);
  // WAIT_ABANDONED: the last holder died holding it; the lock is ours now.
  DWORD r = ::WaitForSingleObject(mutex, INFINITE);
  // Only WAIT_OBJECT_0 and WAIT_ABANDONED give ownership; any other result, such as WAIT_FAILED,
  // is an error.
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) {
    DWORD err = ::GetLastError();
    ::CloseHandle(mutex);
    // Cleared after the close, so the destructor neither releases a mutex it never held nor closes
    // the handle twice.
    lock.handle_ = -1;
    return std::unexpected(WinError("lock", dir, err));
  }
  return lock;
}

}  // namespace korvalo::sys
