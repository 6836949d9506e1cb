#pragma once
// Snapshots of the live database in the folder "backups" beside it: made with
// SQLite's online backup API, kept by the rules of retention.hpp, listed with
// their row counts, and restored into the live database through the pool.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "internal/db/pool.hpp"
#include "internal/error.hpp"
#include "internal/sys/clock.hpp"

namespace korvalo::backup {

// Why a snapshot was made; kept in a side file "<name>.reason" beside it.
inline constexpr std::string_view kDaily = "daily";
inline constexpr std::string_view kBeforeImport = "before import";
inline constexpr std::string_view kBeforeRestore = "before restore";
inline constexpr std::string_view kManual = "manual";
// Listed for a file of the folder that is not a readable database.
inline constexpr std::string_view kUnreadable = "unreadable";

struct Entry {
  std::string Name;
  std::string CreatedAt;  // RFC 3339, UTC
  std::string Reason;
  int64_t Size = 0;  // bytes
  int64_t Applications = 0;
  int64_t Rounds = 0;
  int64_t Leads = 0;
};

struct Options {
  // Runs after every successful restore, once the live database holds the
  // snapshot's data (for whatever mirrors that data elsewhere).
  std::function<void()> on_restored;
};

// The snapshot folder of the database at db_path: "backups" beside it.
std::string FolderFor(const std::string& db_path);

// The snapshot name for a time: "korvalo-YYYYMMDD-HHMMSS.db" in UTC, with
// "-N" before ".db" for the N-th snapshot of one second (N >= 2).
std::string SnapshotName(sys::TimePoint t, int n = 1);
// The time a snapshot name stands for; nullopt for any other name.
std::optional<sys::TimePoint> ParseSnapshotName(std::string_view name);

class Service {
 public:
  // REQUIRES: pool outlives the Service. Thread-safe: snapshots and restores
  // run one at a time.
  Service(db::Pool& pool, std::string folder, Options options = {})
      : pool_(&pool), folder_(std::move(folder)), options_(std::move(options)) {}

  // Every file of the folder, newest first (by the time in its name, else its
  // modification time); a file that is not a readable Korvalo database is
  // listed with reason "unreadable" and zero counts. No folder: no entries.
  Result<std::vector<Entry>> List();

  // Copies the live database into a new snapshot. The copy is written under a
  // hidden temporary name, flushed by the engine's commit and then renamed, so
  // a final name always holds a complete database; a failed copy is removed.
  // After a success, the snapshots the retention rules no longer keep are
  // deleted. Fails with "create backup: ...".
  Result<Entry> Create(std::string_view reason);

  // Makes a "daily" snapshot when there is none or the newest is older than
  // 24 hours; returns whether it made one.
  Result<bool> CreateDailyIfDue();

  // Checks the snapshot name (a plain file name in the folder; it must pass
  // the integrity check and have the live schema version), saves the live data
  // as a "before restore" snapshot, then copies the snapshot into the live
  // database in one transaction. Returns the "before restore" entry. A refused
  // or failed restore leaves the live data as it was.
  Result<Entry> Restore(std::string_view name);

  const std::string& folder() const { return folder_; }

 private:
  // keep: a snapshot retention must leave alone (the one being restored).
  Result<Entry> CreateLocked(std::string_view reason, std::string_view keep = {});
  void Prune(std::string_view keep);

  db::Pool* pool_;
  std::string folder_;
  Options options_;
  std::mutex mu_;  // one snapshot or restore at a time
};

// Runs Service::CreateDailyIfDue once, on a thread of its own, after a delay
// that lets the window show first. Destroying it ends the wait; a snapshot
// already under way is finished first. A failure is left for the list to
// show (the snapshot is simply missing).
class DailyWorker {
 public:
  // REQUIRES: s outlives the worker.
  DailyWorker(Service& s, std::chrono::milliseconds delay);
  ~DailyWorker();
  DailyWorker(const DailyWorker&) = delete;
  DailyWorker& operator=(const DailyWorker&) = delete;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;  // guarded by mu_
  std::thread thread_;
};

}  // namespace korvalo::backup
