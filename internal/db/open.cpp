#include "internal/db/open.hpp"

#include <errno.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal/db/migrate.hpp"
#include "internal/embed/embed.hpp"
#include "internal/sys/clock.hpp"
#include "internal/sys/fd.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::db {
namespace {

using sys::Fd;
using sys::SysError;

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether anything exists at path. A missing path is false; other failures
// are errors.
Result<bool> FileExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(SysError("stat", path, errno));
}

// Copies path byte for byte to "<path>.bak-YYYYMMDD-HHMMSS" (local time),
// truncating a file of that name.
Status Backup(const std::string& path) {
  Fd src(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!src.valid()) return std::unexpected(SysError("open", path, errno));
  std::string name = fmt::format("{}.bak-{}", path, sys::BackupStamp(sys::Now()));
  Fd dst(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!dst.valid()) return std::unexpected(SysError("open", name, errno));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(src.get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(SysError("read", path, errno));
    }
    int err = sys::WriteAll(dst.get(), std::string_view(buf, static_cast<size_t>(n)));
    if (err != 0) return std::unexpected(SysError("write", name, err));
  }
  return {};
}

// Runs the pending check, the backup (only when the file existed and
// migrations are pending) and the migrations over pool.
Status RunMigrations(Pool& pool, const std::string& path, bool existed) {
  auto files = embed::Migrations();
  if (files.empty()) return Fail("resolve embedded migrations: no packed migrations folder");
  auto migrations = CollectMigrations(files);
  if (!migrations) return FailWrapped("set up migration runner", migrations.error());
  Migrator runner(pool, std::move(*migrations));
  auto pending = runner.HasPending();
  if (!pending) return FailWrapped("check pending migrations", pending.error());
  if (existed && *pending) {
    if (auto s = Backup(path); !s) return FailWrapped("backup before migration", s.error());
  }
  if (auto s = runner.Up(); !s) return FailWrapped("apply migrations", s.error());
  return {};
}

}  // namespace

Result<std::unique_ptr<Pool>> Open(const std::string& path) {
  auto existed = FileExists(path);
  if (!existed) return FailWrapped("check existing database", existed.error());
  std::string dir = DirOf(path);
  if (auto s = sys::MakeDirs(dir, 0755); !s) return FailWrapped("create db directory", s.error());
  // Programs started at the same moment open the same file: the first to
  // lock the folder creates, backs up and migrates it; the others then find
  // it ready. The lock is on the folder, so no file is added beside the
  // database, and the kernel drops it if the process dies.
  Fd dir_lock(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_lock.valid()) return FailWrapped("lock db directory", SysError("open", dir, errno));
  while (::flock(dir_lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return FailWrapped("lock db directory", SysError("flock", dir, errno));
  }
  existed = FileExists(path);
  if (!existed) return FailWrapped("check existing database", existed.error());
  auto pool = std::make_unique<Pool>(path);
  if (auto s = RunMigrations(*pool, path, *existed); !s) {
    pool->Close();
    return std::unexpected(s.error());
  }
  return pool;
}

}  // namespace korvalo::db
