/*
 * Manages the snapshot files of the live SQLite database in one folder. Create and Restore take
 * mu_ and share CreateLocked. CreateLocked copies the pool's database into a hidden temporary file
 * through CopyDatabase, writes the reason side file, renames the copy to a name built by
 * SnapshotName, and then calls Prune, which applies Expired to every name ParseSnapshotName
 * accepts. List reads each listed file back through ReadEntry, which takes its counts from queries
 * named in backup/queries.sql. Restore checks the chosen file, saves the live data through
 * CreateLocked, and then runs CopyDatabase in the opposite direction. DailyWorker calls
 * CreateDailyIfDue once, after a delay.
 */
#include "internal/backup/service.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "internal/backup/retention.hpp"
#include "internal/db/named.hpp"
#include "internal/db/sqlite_connection.hpp"
#include "internal/sys/file.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The file holding the named queries run by FirstText, ScalarOf and SchemaVersion.
constexpr std::string_view kFile = "backup/queries.sql";
constexpr std::string_view kPrefix = "korvalo-";
constexpr std::string_view kSuffix = ".db";
// A side file's name is the snapshot's full name plus this suffix, so Listed can hide it.
constexpr std::string_view kReasonSuffix = ".reason";
// Temporary copies are hidden and end so; the engine adds "-journal" to them.
constexpr std::string_view kPartialSuffix = ".partial";

// A UTF-8 path as a filesystem path (a std::string would be read in the ANSI
// code page on Windows).
fs::path Fs(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Inverse of Fs: the path's UTF-8 bytes back in a std::string.
std::string Utf8(const fs::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// Errors, including a missing file, are ignored, so cleanup can call this on paths that may not
// exist.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(Fs(path), ec);
}

// Truncates to whole seconds: 14:05:09.700 on 2025-03-07 becomes "2025-03-07T14:05:09Z". The fixed
// width makes string order match time order, which List's sort relies on.
std::string Rfc3339(sys::TimePoint t) {
  auto secs = std::chrono::floor<std::chrono::seconds>(t);
  auto day = std::chrono::floor<std::chrono::days>(secs);
  std::chrono::year_month_day ymd(day);
  std::chrono::hh_mm_ss hms(secs - day);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

// Copies the whole main database of src into dest with the online backup API
// in one step: one read transaction on src, so the copy is one consistent
// state, and one write transaction on dest, so dest is either all old or all
// new. Retries while either side is locked by another connection.
Status CopyDatabase(sqlite3* dest, sqlite3* src) {
  // Both handles name the "main" schema, so only the main database is copied.
  sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
  if (b == nullptr) return Fail(sqlite3_errmsg(dest));
  // Retries are bounded: after 10 seconds of busy or locked results, the last result is kept and
  // reported.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int rc;
  for (;;) {
    // Passing -1 copies every remaining page in one step, which gives the single read and write
    // transaction described above.
    rc = sqlite3_backup_step(b, -1);
    // The low byte is the primary result code, so extended busy and locked codes also trigger a
    // retry.
    int primary = rc & 0xff;
    if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) &&
        std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    break;
  }
  // Finish runs on every path so the backup handle is released. The step's result is checked first
  // because it says why the copy stopped.
  int finished = sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return Fail(sqlite3_errstr(rc));
  if (finished != SQLITE_OK) return Fail(sqlite3_errmsg(dest));
  return {};
}

// The first column of the first row of the named statement, read on c.
Result<std::string> FirstText(db::SqliteConnection& c, std::string_view name) {
  std::string v;
  db::RowFn fn = [&](const db::Row& row) -> Status {
    v = row.Text(0);
    return {};
  };
  // kQueryRow hands the callback at most the first row. With no row, v stays empty.
  auto s = c.Run(db::NamedQuery(kFile, name), {}, db::SqliteConnection::Mode::kQueryRow, &fn);
  if (!s) return std::unexpected(s.error());
  return v;
}

Result<int64_t> ScalarOf(db::SqliteConnection& c, std::string_view name) {
  int64_t v = 0;
  db::RowFn fn = [&](const db::Row& row) -> Status {
    v = row.Int(0);
    return {};
  };
  auto s = c.Run(db::NamedQuery(kFile, name), {}, db::SqliteConnection::Mode::kQueryRow, &fn);
  if (!s) return std::unexpected(s.error());
  return v;
}

// Runs on the pool, so it reads the live database's version instead of a snapshot's.
Result<int64_t> SchemaVersion(db::DBTX& d) {
  int64_t v = 0;
  auto s = d.QueryRow(db::NamedQuery(kFile, "SchemaVersion"), {}, [&](const db::Row& row) {
    v = row.Int(0);
    return Status{};
  });
  if (!s) return std::unexpected(s.error());
  return v;
}

// A missing or unreadable side file, or content that matches none of the four known reasons, reads
// as "manual".
std::string ReadReason(const std::string& path) {
  auto r = sys::ReadFile(path + std::string(kReasonSuffix));
  if (!r) return std::string(kManual);
  for (auto known : {kDaily, kBeforeImport, kBeforeRestore, kManual}) {
    if (*r == known) return *r;
  }
  return std::string(kManual);
}

// The entry of one file of the folder.
Entry ReadEntry(const std::string& folder, const std::string& name) {
  Entry e;
  e.Name = name;
  const std::string path = sys::JoinPath(folder, name);
  std::error_code ec;
  // An unreadable size is shown as 0 and does not fail the entry.
  auto size = fs::file_size(Fs(path), ec);
  e.Size = ec ? 0 : static_cast<int64_t>(size);
  // A parsed name gives the creation time, so a copied or touched file keeps its time. Other files
  // fall back to their modification time, or to the epoch if that cannot be read.
  if (auto t = ParseSnapshotName(name)) {
    e.CreatedAt = Rfc3339(*t);
  } else {
    auto mtime = fs::last_write_time(Fs(path), ec);
    e.CreatedAt = Rfc3339(ec ? sys::TimePoint{}
                             : std::chrono::time_point_cast<sys::TimePoint::duration>(
                                   std::chrono::file_clock::to_sys(mtime)));
  }
  auto conn = db::SqliteConnection::OpenReadOnly(path);
  // Each count runs only if the connection opened and every count before it succeeded, so the
  // first failure skips the rest.
  Result<int64_t> apps = conn ? ScalarOf(**conn, "CountApplications") : Fail("");
  Result<int64_t> rounds = apps ? ScalarOf(**conn, "CountRounds") : Fail("");
  Result<int64_t> leads = rounds ? ScalarOf(**conn, "CountLeads") : Fail("");
  // Any failed step marks the file unreadable, with zero counts and no side file read.
  if (!leads) {
    e.Reason = kUnreadable;
    return e;
  }
  e.Applications = *apps;
  e.Rounds = *rounds;
  e.Leads = *leads;
  e.Reason = ReadReason(path);
  return e;
}

// Whether name is one of the folder's listed files: not hidden (temporary
// copies) and not a side file.
bool Listed(std::string_view name) {
  // Hidden names cover temporary copies and "." and ".."; names ending in ".reason" are side
  // files.
  return !name.empty() && name[0] != '.' && !name.ends_with(kReasonSuffix);
}

// The snapshots of the folder by their names' times.
std::vector<Stamped> Snapshots(const std::string& folder) {
  std::vector<Stamped> out;
  std::error_code ec;
  // Iteration stops at the first error, and the snapshots found so far are returned.
  for (fs::directory_iterator it(Fs(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = Utf8(it->path().filename());
    if (auto t = ParseSnapshotName(name)) out.push_back({std::move(name), *t});
  }
  return out;
}

// A plain file name of the folder: no separator, not "." or "..", not hidden.
bool PlainName(std::string_view name) {
  // The length-3 view includes the NUL character, so embedded NULs are refused along with both
  // kinds of separator.
  return Listed(name) && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

// Example: "/data/korvalo.db" gives "/data/backups".
std::string FolderFor(const std::string& db_path) {
  return sys::JoinPath(sys::DirOf(db_path), "backups");
}

// Example: 2025-03-07 14:05:09.700 with n = 3 gives "korvalo-20250307-140509-3.db". Any n of 1 or
// less gives no suffix.
std::string SnapshotName(sys::TimePoint t, int n) {
  auto secs = std::chrono::floor<std::chrono::seconds>(t);
  auto day = std::chrono::floor<std::chrono::days>(secs);
  std::chrono::year_month_day ymd(day);
  std::chrono::hh_mm_ss hms(secs - day);
  std::string s = fmt::format("{}{:04}{:02}{:02}-{:02}{:02}{:02}", kPrefix,
                              static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                              static_cast<unsigned>(ymd.day()), hms.hours().count(),
                              hms.minutes().count(), hms.seconds().count());
  if (n > 1) s += fmt::format("-{}", n);
  s += kSuffix;
  return s;
}

std::optional<sys::TimePoint> ParseSnapshotName(std::string_view name) {
  // mid is what lies between the prefix and ".db". For the example above it is
  // "20250307-140509-3".
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  std::string_view mid = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // YYYYMMDD-HHMMSS, then an optional -N.
  if (mid.size() < 15 || mid[8] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t len, int& out) {
    out = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (mid[i] < '0' || mid[i] > '9') return false;
      out = out * 10 + (mid[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s;
  if (!digits(0, 4, y) || !digits(4, 2, mo) || !digits(6, 2, d) || !digits(9, 2, h) ||
      !digits(11, 2, mi) || !digits(13, 2, s)) {
    return std::nullopt;
  }
  // A suffix must be "-" followed by one to four digits with a value of at least 2. This matches
  // SnapshotName, which never writes "-1". The suffix does not change the parsed time.
  if (mid.size() > 15) {
    int n;
    if (mid[15] != '-' || mid.size() == 16 || mid.size() > 20 || !digits(16, mid.size() - 16, n) ||
        n < 2) {
      return std::nullopt;
    }
  }
  std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                  std::chrono::day(static_cast<unsigned>(d))};
  // ok() refuses impossible dates such as February 30. The hour, minute and second limits refuse
  // values such as 24 for the hour.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return sys::TimePoint(std::chrono::sys_days(ymd)) + std::chrono::hours(h) +
         std::chrono::minutes(mi) + std::chrono::seconds(s);
}

Result<std::vector<Entry>> Service::List() {
  std::vector<std::pair<sys::TimePoint, Entry>> found;
  std::error_code ec;
  fs::directory_iterator it(Fs(folder_), ec), end;
  if (ec) {
    // A folder that does not exist yet means no snapshot has been made, so the list is empty
    // instead of an error.
    if (ec == std::errc::no_such_file_or_directory) return std::vector<Entry>{};
    return Fail(fmt::format("list backups: {}", ec.message()));
  }
  for (; it != end; it.increment(ec)) {
    if (ec) return Fail(fmt::format("list backups: {}", ec.message()));
    std::error_code type_ec;
    // When the type cannot be read, is_regular_file returns false, so the entry is skipped.
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = Utf8(it->path().filename());
    if (!Listed(name)) continue;
    Entry e = ReadEntry(folder_, name);
    auto t = ParseSnapshotName(name);
    found.emplace_back(t ? *t : sys::TimePoint{}, std::move(e));
  }
  // Newest first; within one second the higher suffix was made later. Files
  // without a time in their name go by their RFC 3339 modification time.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Same-second snapshots share CreatedAt. A longer name was made later: "-10" beats "-9", and
    // the bare name is the oldest.
    if (a.second.CreatedAt != b.second.CreatedAt) return a.second.CreatedAt > b.second.CreatedAt;
    if (a.second.Name.size() != b.second.Name.size()) {
      return a.second.Name.size() > b.second.Name.size();
    }
    return a.second.Name > b.second.Name;
  });
  std::vector<Entry> out;
  out.reserve(found.size());
  for (auto& [t, e] : found) out.push_back(std::move(e));
  return out;
}

Result<Entry> Service::Create(std::string_view reason) {
  std::lock_guard lock(mu_);
  return CreateLocked(reason);
}

// Exactly 24 hours after the newest snapshot a new one is due, and one second later it is not. A
// snapshot dated in the future also counts as recent.
Result<bool> Service::CreateDailyIfDue() {
  std::lock_guard lock(mu_);
  const auto now = sys::Now();
  for (const Stamped& s : Snapshots(folder_)) {
    if (now - s.created < 24h) return false;
  }
  auto e = CreateLocked(kDaily);
  if (!e) return std::unexpected(e.error());
  return true;
}

Result<Entry> Service::CreateLocked(std::string_view reason, std::string_view keep) {
  auto fail = [](const Error& e) { return FailWrapped("create backup", e); };
  if (auto s = sys::MakeDirs(folder_, 0755); !s) return fail(s.error());

  const auto now = sys::Now();
  std::string name;
  // Tries the bare name first, then "-2", "-3" and so on, until a name is free in this second.
  for (int n = 1;; ++n) {
    name = SnapshotName(now, n);
    auto exists = sys::PathExists(sys::JoinPath(folder_, name));
    if (!exists) return fail(exists.error());
    if (!*exists) break;
  }
  const std::string final_path = sys::JoinPath(folder_, name);
  // The leading dot keeps the copy out of List, and out of Snapshots, which requires the prefix,
  // until the rename.
  const std::string partial = sys::JoinPath(folder_, "." + name + std::string(kPartialSuffix));
  const std::string reason_path = final_path + std::string(kReasonSuffix);
  auto cleanup = [&] {
    RemoveQuietly(partial);
    RemoveQuietly(partial + "-journal");
    RemoveQuietly(reason_path);
  };
  // Clears leftovers of an earlier attempt under this name before the copy starts, including a
  // stale side file.
  cleanup();

  {
    // dest and src live only in this block, so both connections are closed and the source returns
    // to the pool before the rename.
    auto dest = db::SqliteConnection::Open(partial, db::kBusyTimeoutMs);
    if (!dest) {
      cleanup();
      return fail(dest.error());
    }
    // The copy's commit syncs the file before it returns.
    if (auto s = (*dest)->ExecScript("PRAGMA synchronous = FULL"); !s) {
      // Closes the copy's connection before cleanup removes its file.
      dest->reset();
      cleanup();
      return fail(s.error());
    }
    auto src = pool_->Acquire();
    if (!src) {
      dest->reset();
      cleanup();
      return fail(src.error());
    }
    auto copied = CopyDatabase((*dest)->raw(), src->connection().raw());
    if (!copied) {
      dest->reset();
      cleanup();
      return fail(copied.error());
    }
  }
  // The side file is written before the rename, so the final name appears with its reason already
  // beside it. A failed rename removes the side file again.
  if (auto s = sys::ReplaceFile(reason_path, reason); !s) {
    cleanup();
    return fail(s.error());
  }
  std::error_code ec;
  fs::rename(Fs(partial), Fs(final_path), ec);
  if (ec) {
    cleanup();
    return fail(Error{fmt::format("rename {}: {}", partial, ec.message())});
  }
  // Prune runs only after a success, so a failed snapshot never deletes older ones.
  Prune(keep);
  // Reopens the finished file to fill in the counts and the reason.
  return ReadEntry(folder_, name);
}

void Service::Prune(std::string_view keep) {
  // Only files whose names parse are considered, so foreign files in the folder are never pruned.
  const auto snapshots = Snapshots(folder_);
  for (const std::string& name : Expired(snapshots, sys::Now())) {
    // The snapshot being restored survives even when the rules would expire it.
    if (name == keep) continue;
    const std::string path = sys::JoinPath(folder_, name);
    RemoveQuietly(path);
    RemoveQuietly(path + std::string(kReasonSuffix));
  }
  // Copies left by a process that died while writing them (snapshots run one
  // at a time, and one program uses the folder).
  std::error_code ec;
  // Removes the hidden copies and their "-journal" files under any name. This is how a copy left
  // by a killed process is cleared by the next success.
  for (fs::directory_iterator it(Fs(folder_), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = Utf8(it->path().filename());
    if (name.starts_with('.') && (name.ends_with(kPartialSuffix) ||
                                  name.ends_with(std::string(kPartialSuffix) + "-journal"))) {
      RemoveQuietly(sys::JoinPath(folder_, name));
    }
  }
}

Result<Entry> Service::Restore(std::string_view name) {
  // Runs before the lock, so a bad name or missing file is refused without waiting on a snapshot
  // in progress.
  if (!PlainName(name)) {
    return Fail(fmt::format("restore backup {}: not a file name in the backups folder",
                            text::QuoteCut(name, text::kMaxQuoted)));
  }
  const std::string quoted = text::Quote(name);
  const std::string path = sys::JoinPath(folder_, std::string(name));
  std::error_code ec;
  // Errors count as missing, so an unreadable path reports "no such backup".
  if (!fs::is_regular_file(Fs(path), ec)) {
    return Fail(fmt::format("restore backup {}: no such backup", quoted));
  }
  auto fail = [&](const Error& e) { return FailWrapped("restore backup " + quoted, e); };

  std::lock_guard lock(mu_);
  auto snap = db::SqliteConnection::OpenReadOnly(path);
  if (!snap) return fail(snap.error());
  // A file that is not a database fails the query itself, and the error's message follows
  // "damaged: ".
  auto check = FirstText(**snap, "IntegrityCheck");
  if (!check) return fail(Error{fmt::format("damaged: {}", check.error().message)});
  // Anything other than "ok" is the check's first line of findings.
  if (*check != "ok") return fail(Error{fmt::format("damaged: {}", *check)});
  auto snap_version = ScalarOf(**snap, "SchemaVersion");
  if (!snap_version) {
    return fail(Error{fmt::format("not a Korvalo database: {}", snap_version.error().message)});
  }
  auto live_version = SchemaVersion(*pool_);
  if (!live_version) return fail(live_version.error());
  if (*snap_version != *live_version) {
    return fail(Error{fmt::format("its schema version is {}, the database's is {}", *snap_version,
                                  *live_version)});
  }

  // The live data is saved before it is overwritten. Passing the name keeps Prune from deleting
  // the snapshot about to be read.
  auto before = CreateLocked(kBeforeRestore, name);
  if (!before) return fail(before.error());

  {
    auto dest = pool_->Acquire();
    if (!dest) return fail(dest.error());
    // Live connections are the destination here. The whole copy is one write transaction on the
    // live database.
    if (auto s = CopyDatabase(dest->connection().raw(), (*snap)->raw()); !s) return fail(s.error());
  }
  // Runs only after the copy succeeds. Every earlier return skips it.
  if (options_.on_restored) options_.on_restored();
  return before;
}

DailyWorker::DailyWorker(Service& s, std::chrono::milliseconds delay) {
  thread_ = std::thread([this, &s, delay] {
    {
      std::unique_lock lock(mu_);
      // wait_for returns true when stop_ is set before the delay ends, and then no snapshot is
      // attempted.
      if (cv_.wait_for(lock, delay, [this] { return stop_; })) return;
    }
    (void)s.CreateDailyIfDue();
  });
}

// stop_ is set under the lock so the waiting thread cannot miss it. join then blocks until any
// snapshot already under way is finished.
DailyWorker::~DailyWorker() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

}  // namespace korvalo::backup
