#pragma once
// Whole-file reads and writes and folder creation, with messages in the form
// "op path: reason", the reason being the system's text in lower case
// ("open /a/b.csv: no such file or directory").

#include <sys/types.h>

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
// Fails with "open PATH: ...", "write PATH: ...", "close PATH: ..." or
// "rename PATH: ...". Thread-safe for distinct paths.
Status ReplaceFile(const std::string& path, std::string_view data);

// Creates dir and every missing folder above it with mode (less the umask).
// Succeeds at once when dir is a folder or a link to one. Fails with
// "mkdir PATH: ..." naming the first folder that could not be made, with
// "not a directory" when something else stands at PATH.
Status MakeDirs(const std::string& dir, mode_t mode);

// dir joined with name by one '/'.
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace korvalo::sys
