#include "internal/db/open.hpp"

#include <fmt/format.h>

#include "internal/db/migrate.hpp"
#include "internal/embed/embed.hpp"
#include "internal/sys/clock.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::db {
namespace {

// Copies path byte for byte to "<path>.bak-YYYYMMDD-HHMMSS" (local time),
// truncating a file of that name.
Status Backup(const std::string& path) {
  return sys::CopyFile(path, fmt::format("{}.bak-{}", path, sys::BackupStamp(sys::Now())));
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
  auto existed = sys::PathExists(path);
  if (!existed) return FailWrapped("check existing database", existed.error());
  std::string dir = sys::DirOf(path);
  if (auto s = sys::MakeDirs(dir, 0755); !s) return FailWrapped("create db directory", s.error());
  // Programs started at the same moment open the same file: the first to
  // lock the folder creates, backs up and migrates it; the others then find
  // it ready.
  auto dir_lock = sys::LockDir(dir);
  if (!dir_lock) return FailWrapped("lock db directory", dir_lock.error());
  existed = sys::PathExists(path);
  if (!existed) return FailWrapped("check existing database", existed.error());
  auto pool = std::make_unique<Pool>(path);
  if (auto s = RunMigrations(*pool, path, *existed); !s) {
    pool->Close();
    return std::unexpected(s.error());
  }
  return pool;
}

}  // namespace korvalo::db
