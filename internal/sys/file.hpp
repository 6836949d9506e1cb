#pragma once
// Whole-file reads and writes and folder creation, with messages in the form
// "op path: reason", the reason being the system's text in lower case
// ("open /a/b.csv: no such file or directory").

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "internal/error.hpp"

namespace korvalo::sys {

// "op path: reason" for errno value err.
Error SysError(std::string_view op, std::string_view path, int err);

// Returns the whole content of the file at path. Fails with "open PATH: ..."
// or "read PATH: ..." (a folder gives "read PATH: is a directory", a FIFO, a
// device or a socket "read PATH: not a regular file", without waiting).
Result<std::string> ReadFile(const std::string& path);

// Replaces the file at path with data. The bytes go to a new file beside it
// (mode 0644 less the umask), which is then renamed over path: a failure at
// any step leaves an earlier file at path as it was and no partial file behind.
// On Windows the bytes are flushed (FlushFileBuffers) before the rename
// (MoveFileExW, replacing and writing through) and no mode is applied.
// Fails with "open PATH: ...", "write PATH: ...", "close PATH: ..." or
// "rename PATH: ...". Thread-safe for distinct paths.
Status ReplaceFile(const std::string& path, std::string_view data);

// Creates dir and every missing folder above it with mode (less the umask).
// Succeeds at once when dir is a folder or a link to one. Fails with
// "mkdir PATH: ..." naming the first folder that could not be made, with
// "not a directory" when something else stands at PATH. On Windows mode is
// not applied: the folders inherit their parent's access rules.
Status MakeDirs(const std::string& dir, mode_t mode);

// dir joined with name by one separator ('/', or '\\' on Windows).
std::string JoinPath(std::string_view dir, std::string_view name);

// The folder part of path: "." when there is none, the root itself for a
// file in the root. On Windows both '/' and '\\' separate.
std::string DirOf(const std::string& path);

// Whether anything exists at path. A missing path is false; other failures
// are "stat PATH: ...".
Result<bool> PathExists(const std::string& path);

// Copies src byte for byte to dst, creating dst or truncating it. Fails with
// "open PATH: ...", "read SRC: ..." or "write DST: ...".
Status CopyFile(const std::string& src, const std::string& dst);

// An exclusive lock on a folder, shared by every process of the system and
// dropped when the holder dies. Released on destruction, on the thread that
// took it. Move-only.
class DirLock {
 public:
  DirLock() = default;
  DirLock(DirLock&& o) noexcept;
  DirLock& operator=(DirLock&& o) noexcept;
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  ~DirLock();

 private:
  friend Result<DirLock> LockDir(const std::string& dir);
  void Release();
  intptr_t handle_ = -1;  // a descriptor, or a Windows mutex handle
};

// Waits for and takes the lock of the folder dir, which must exist. Fails
// with "open DIR: ..." or "flock DIR: ..." ("lock DIR: ..." on Windows).
Result<DirLock> LockDir(const std::string& dir);

}  // namespace korvalo::sys
