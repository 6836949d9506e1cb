/*
 * Exercises Service against a real database provided by the DbTest base. Each test seeds rows
 * through pool_, pins sys::Now with ClockPin so snapshot names are predictable, and then checks
 * the files in the backups folder, the listed entries and the live data. Dump and IntegrityCheck
 * open databases read-only, so whole contents can be compared before and after and a copy's health
 * confirmed. The later tests drive the operations through the bridge registry, and on non-Windows
 * systems kill a snapshot process mid-copy.
 */
#include "internal/backup/service.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "internal/backup/handler.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/sqlite_connection.hpp"
#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/text/quote.hpp"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvalo::backup {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;
using korvalo::testing::FsPath;

// Takes the company name as its only bound value. The other columns are fixed.
constexpr std::string_view kAddApplication =
    "INSERT INTO job_applications (company_name, position, status, applied_date) "
    "VALUES (?, 'Engineer', 'Applied', '2026-12-01')";
// Attaches the round to the most recently inserted application, so rounds must be added right
// after their application.
constexpr std::string_view kAddRound =
    "INSERT INTO interview_rounds (job_application_id, round_type) "
    "VALUES ((SELECT max(id) FROM job_applications), ?)";
// Binds the business name and the notes. A null notes value is allowed, as Seed shows.
constexpr std::string_view kAddLead =
    "INSERT INTO leads (business_name, status, notes) VALUES (?, 'Scraped', ?)";

// Returns "ok" for a sound file, otherwise the check's finding or the open or query error as text,
// so a test can compare one string.
std::string IntegrityCheck(const std::string& path) {
  auto c = db::SqliteConnection::OpenReadOnly(path);
  if (!c) return c.error().message;
  std::string check;
  db::RowFn fn = [&](const db::Row& r) -> Status {
    check = r.Text(0);
    return {};
  };
  auto s = (*c)->Run("PRAGMA integrity_check", {}, db::SqliteConnection::Mode::kQueryRow, &fn);
  return s ? check : s.error().message;
}

// Every row of every table of the database at path, as text, in a fixed order.
std::string Dump(const std::string& path) {
  // Fails the calling test if the file cannot be opened, and then returns an empty dump.
  auto c = db::SqliteConnection::OpenReadOnly(path);
  EXPECT_TRUE(c);
  if (!c) return {};
  std::vector<std::string> tables;
  db::RowFn table = [&](const db::Row& r) -> Status {
    tables.emplace_back(r.Text(0));
    return {};
  };
  // Tables come sorted by name, so two dumps of the same data list them in the same order.
  EXPECT_TRUE((*c)->Run("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {},
                        db::SqliteConnection::Mode::kQuery, &table));
  std::string out;
  for (const auto& t : tables) {
    out += "# " + t + "\n";
    std::vector<std::string> cols;
    db::RowFn col = [&](const db::Row& r) -> Status {
      cols.emplace_back(r.Text(0));
      return {};
    };
    EXPECT_TRUE((*c)->Run("SELECT name FROM pragma_table_info(?)", {std::string_view(t)},
                          db::SqliteConnection::Mode::kQuery, &col));
    std::string sql = "SELECT ";
    for (size_t i = 0; i < cols.size(); ++i) {
      // For columns a and b this builds SELECT quote("a") || '|' || quote("b"). quote() keeps NULL
      // distinct from the text 'NULL' and shows the type of each value.
      sql += (i ? " || '|' || quote(\"" : "quote(\"") + cols[i] + "\")";
    }
    // Sorting by the joined text makes the row order independent of how rows are stored.
    sql += " FROM \"" + t + "\" ORDER BY 1";
    db::RowFn row = [&](const db::Row& r) -> Status {
      out.append(r.Text(0)).append("\n");
      return {};
    };
    EXPECT_TRUE((*c)->Run(sql, {}, db::SqliteConnection::Mode::kQuery, &row)) << sql;
  }
  return out;
}

class BackupTest : public korvalo::testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The database sits in a subfolder, so its backups folder is "korvalo/backups", and "../"
    // names from there reach the database's own folder.
    db_path_ = dir_.Path("korvalo/korvalo.db");
    folder_ = FolderFor(db_path_);
    // restored_ counts on_restored calls, so tests can tell whether a restore went through.
    service_.emplace(*pool_, folder_, Options{[this] { ++restored_; }});
  }
  // Adds rows in one transaction.
  void Seed(int applications, int rounds_each, int leads) {
    // One immediate transaction, so a snapshot sees either all of a Seed or none of it.
    auto s = pool_->InImmediateTx([&](db::DBTX& tx) -> Status {
      for (int i = 0; i < applications; ++i) {
        std::string name = "Company " + std::to_string(i);
        if (auto r = tx.Exec(kAddApplication, {std::string_view(name)}); !r) {
          return std::unexpected(r.error());
        }
        for (int j = 0; j < rounds_each; ++j) {
          if (auto r = tx.Exec(kAddRound, {"Call"}); !r) return std::unexpected(r.error());
        }
      }
      for (int i = 0; i < leads; ++i) {
        std::string name = "Lead " + std::to_string(i);
        if (auto r = tx.Exec(kAddLead, {std::string_view(name), nullptr}); !r) {
          return std::unexpected(r.error());
        }
      }
      return {};
    });
    ASSERT_TRUE(s) << s.error().message;
  }
  // Records a failure and returns no names if List fails.
  std::vector<std::string> Names() {
    auto l = service_->List();
    EXPECT_TRUE(l) << l.error().message;
    std::vector<std::string> out;
    if (l) {
      for (auto& e : *l) out.push_back(e.Name);
    }
    return out;
  }

  std::string db_path_;
  std::string folder_;
  std::optional<Service> service_;
  int restored_ = 0;
};

TEST_F(BackupTest, ListsSnapshotsNewestFirstWithReasonsCountsAndUnreadableFiles) {
  // 3 applications with 2 rounds each, plus 4 leads. The folder does not exist yet, so the list is
  // empty.
  Seed(3, 2, 4);
  auto empty = service_->List();
  ASSERT_TRUE(empty) << empty.error().message;
  EXPECT_TRUE(empty->empty());

  const sys::TimePoint t0 = sys_days(2026y / December / 16) + 9h;
  {
    sys::ClockPin pin(t0);
    ASSERT_TRUE(service_->Create(kDaily));
    // Pinned to the same second, so the second snapshot becomes "korvalo-20261216-090000-2.db".
    ASSERT_TRUE(service_->Create(kBeforeImport));  // same second: "-2"
  }
  // After this the live data holds 4 applications and 6 rounds, which the 10:00 snapshot reports.
  Seed(1, 0, 0);
  sys::ClockPin pin(t0 + 1h);
  auto manual = service_->Create(kManual);
  ASSERT_TRUE(manual) << manual.error().message;
  EXPECT_EQ(manual->Name, "korvalo-20261216-100000.db");
  EXPECT_EQ(manual->CreatedAt, "2026-12-16T10:00:00Z");
  EXPECT_EQ(manual->Applications, 4);
  EXPECT_EQ(manual->Rounds, 6);
  EXPECT_EQ(manual->Leads, 4);
  EXPECT_EQ(manual->Size,
            static_cast<int64_t>(fs::file_size(FsPath(folder_ + "/" + manual->Name))));
  { std::ofstream(FsPath(folder_ + "/notes.txt")) << "not a database"; }

  auto list = service_->List();
  ASSERT_TRUE(list) << list.error().message;
  ASSERT_EQ(list->size(), 4u);
  // The foreign file's modification time is now (real clock), newest of all.
  EXPECT_EQ((*list)[0].Name, "notes.txt");
  EXPECT_EQ((*list)[0].Reason, kUnreadable);
  EXPECT_EQ((*list)[0].Applications + (*list)[0].Rounds + (*list)[0].Leads, 0);
  EXPECT_EQ((*list)[1].Name, "korvalo-20261216-100000.db");
  EXPECT_EQ((*list)[1].Reason, kManual);
  // Within one second, the "-2" name sorts ahead of the bare name.
  EXPECT_EQ((*list)[2].Name, "korvalo-20261216-090000-2.db");
  EXPECT_EQ((*list)[2].Reason, kBeforeImport);
  EXPECT_EQ((*list)[2].Applications, 3);
  EXPECT_EQ((*list)[3].Name, "korvalo-20261216-090000.db");
  EXPECT_EQ((*list)[3].Reason, kDaily);
}

TEST_F(BackupTest, DailySnapshotOnlyWhenTheNewestIsADayOld) {
  const sys::TimePoint t0 = sys_days(2026y / December / 1) + 8h;
  struct Step {
    sys::TimePoint now;
    bool made;
  } steps[] = {{t0, true}, {t0 + 23h, false}, {t0 + 24h, true}, {t0 + 24h + 1s, false}};
  for (const Step& s : steps) {
    sys::ClockPin pin(s.now);
    auto made = service_->CreateDailyIfDue();
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, s.made);
  }
}

TEST_F(BackupTest, OldSnapshotsAreDeletedOnlyAfterANewOneSucceeds) {
  const sys::TimePoint t0 = sys_days(2026y / November / 2) + 8h;
  // Both snapshots fall on Monday, November 2, 2026.
  for (auto t : {t0, t0 + 1h}) {
    sys::ClockPin pin(t);
    ASSERT_TRUE(service_->Create(kDaily));
  }
  // A month later a snapshot that fails (the folder is not writable as a
  // folder: a file stands where the temporary copy goes) deletes nothing.
  sys::ClockPin pin(t0 + days(30));
  const std::string blocked = folder_ + "/." + SnapshotName(t0 + days(30)) + ".partial";
  // A non-empty directory survives the cleanup's remove, so opening the temporary copy fails.
  fs::create_directories(FsPath(blocked + "/in-the-way"));
  auto failed = service_->Create(kManual);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.starts_with("create backup: ")) << failed.error().message;
  EXPECT_EQ(Names().size(), 2u);
  fs::remove_all(FsPath(blocked));
  // The next success applies the rules: the older one of that day goes.
  ASSERT_TRUE(service_->Create(kManual));
  // The snapshot now falls on December 2. November 2 is 30 days back but only 4 weeks back, so the
  // newest of that week, t0 + 1h, stays and t0 goes.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{SnapshotName(t0 + days(30)), SnapshotName(t0 + 1h)}));
  EXPECT_FALSE(fs::exists(FsPath(folder_ + "/" + SnapshotName(t0) + ".reason")));
}

// A snapshot taken while another connection keeps writing holds every write
// acknowledged before it began and no half of one: each write adds one
// application and its three rounds in one transaction.
TEST_F(BackupTest, SnapshotDuringWritesIsOneConsistentState) {
  // 2000 leads make the copy long enough for writes to overlap it.
  Seed(0, 0, 2000);  // something to copy for a while
  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // The writer uses its own pool, so its writes come from a separate connection and contend with
    // the snapshot's read.
    db::Pool other(db_path_);
    while (!stop) {
      auto s = other.InImmediateTx([](db::DBTX& tx) -> Status {
        if (auto r = tx.Exec(kAddApplication, {"Busy"}); !r) return std::unexpected(r.error());
        for (int i = 0; i < 3; ++i) {
          if (auto r = tx.Exec(kAddRound, {"Call"}); !r) return std::unexpected(r.error());
        }
        return {};
      });
      ASSERT_TRUE(s) << s.error().message;
      ++acknowledged;
    }
  });
  while (acknowledged < 20) std::this_thread::yield();
  std::vector<std::pair<int, int>> bounds;
  std::vector<Entry> made;
  for (int i = 0; i < 5; ++i) {
    // before is a lower bound: every write counted so far committed before the copy began.
    int before = acknowledged;
    // A distinct second for each snapshot keeps the names apart. All five are under 48 hours old,
    // so retention keeps them.
    sys::ClockPin pin(sys_days(2026y / December / 16) + seconds(i));
    auto e = service_->Create(kManual);
    int after = acknowledged;
    ASSERT_TRUE(e) << e.error().message;
    made.push_back(*e);
    bounds.emplace_back(before, after);
  }
  stop = true;
  writer.join();
  for (size_t i = 0; i < made.size(); ++i) {
    const Entry& e = made[i];
    EXPECT_GE(e.Applications, bounds[i].first) << e.Name;
    // The +1 allows for a write that committed after after was read but before it was counted.
    EXPECT_LE(e.Applications, bounds[i].second + 1) << e.Name;
    // Exactly three rounds per application shows that no transaction was copied in part.
    EXPECT_EQ(e.Rounds, 3 * e.Applications) << e.Name;
    EXPECT_EQ(IntegrityCheck(folder_ + "/" + e.Name), "ok") << e.Name;
  }
}

TEST_F(BackupTest, RestoreBringsBackEveryRowOfEveryTable) {
  // 5 applications with 2 rounds each and 5 leads, so the snapshot holds 10 rounds.
  Seed(5, 2, 5);
  ASSERT_TRUE(pool_->Exec("UPDATE leads SET notes = 'first' WHERE id = 2", {}));
  sys::ClockPin pin(sys_days(2026y / December / 16) + 9h);
  auto snap = service_->Create(kManual);
  ASSERT_TRUE(snap) << snap.error().message;
  const std::string before = Dump(db_path_);

  ASSERT_TRUE(pool_->Exec("DELETE FROM job_applications WHERE id IN (1, 4)", {}));
  ASSERT_TRUE(pool_->Exec("UPDATE leads SET notes = 'changed' WHERE id = 2", {}));
  // After the deletion and this Seed there are again 5 applications, which is why saved reports 5
  // while holding the changed data.
  Seed(2, 1, 3);
  const std::string changed = Dump(db_path_);
  ASSERT_NE(changed, before);

  sys::ClockPin later(sys_days(2026y / December / 16) + 10h);
  auto saved = service_->Restore(snap->Name);
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(saved->Reason, kBeforeRestore);
  EXPECT_EQ(saved->Applications, 5);
  EXPECT_EQ(restored_, 1);
  EXPECT_EQ(Dump(db_path_), before);
  // The "before restore" snapshot holds the state that the restore replaced.
  EXPECT_EQ(Dump(folder_ + "/" + saved->Name), changed);
  // The pool's connections (and their cached statements) read the restored data.
  EXPECT_EQ(Scalar("SELECT count(*) FROM interview_rounds"), "10");
  EXPECT_EQ(Scalar("SELECT notes FROM leads WHERE id = 2"), "first");
  ASSERT_TRUE(pool_->Exec(kAddApplication, {"After"}));
  // The id counter came back with the rows.
  EXPECT_EQ(Scalar("SELECT max(id) FROM job_applications"), "6");
}

TEST_F(BackupTest, RefusedRestoresChangeNothing) {
  Seed(2, 1, 1);
  sys::ClockPin pin(sys_days(2026y / December / 16) + 9h);
  auto good = service_->Create(kManual);
  ASSERT_TRUE(good) << good.error().message;
  const std::string good_path = folder_ + "/" + good->Name;

  // A copy whose schema is one version ahead of the live one.
  fs::copy_file(FsPath(good_path), FsPath(folder_ + "/newer.db"));
  int64_t version = 0;
  {
    db::Pool p(folder_ + "/newer.db");
    ASSERT_TRUE(p.QueryRow("SELECT max(version_id) FROM goose_db_version", {},
                           [&](const db::Row& r) -> Status {
                             version = r.Int(0);
                             return {};
                           }));
    // A schema version one higher than the live one's, so Restore refuses the file on version
    // alone.
    ASSERT_TRUE(p.Exec("INSERT INTO goose_db_version (version_id, is_applied) VALUES (?, 1)",
                       {int64_t{version + 1}}));
  }
  // A copy with a damaged page: the last page overwritten with noise.
  fs::copy_file(FsPath(good_path), FsPath(folder_ + "/damaged.db"));
  {
    auto size = fs::file_size(FsPath(folder_ + "/damaged.db"));
    std::fstream f(FsPath(folder_ + "/damaged.db"),
                   std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 4096));
    // Corrupts the last page in place without changing the file's size.
    for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(i * 37 + 11));
  }
  { std::ofstream(FsPath(folder_ + "/notes.txt")) << "not a database at all, just some words"; }
  { std::ofstream(FsPath(dir_.Path("korvalo/outside.db"))) << "x"; }

  // Taken once, so each refused case can be checked for leaving the data and the folder untouched.
  const std::string live = Dump(db_path_);
  const auto names = Names();
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"", "restore backup \"\": not a file name in the backups folder"},
      {"..", "restore backup \"..\": not a file name in the backups folder"},
      {"../korvalo.db", "restore backup \"../korvalo.db\": not a file name in the backups folder"},
      {"../outside.db", "restore backup \"../outside.db\": not a file name in the backups folder"},
      {"sub\\x.db", "restore backup \"sub\\\\x.db\": not a file name in the backups folder"},
      {good_path,
       "restore backup " + text::Quote(good_path) + ": not a file name in the backups folder"},
      {"." + good->Name + ".partial",
       "restore backup \"." + good->Name + ".partial\": not a file name in the backups folder"},
      {"absent.db", "restore backup \"absent.db\": no such backup"},
      {"newer.db", "restore backup \"newer.db\": its schema version is " +
                       std::to_string(version + 1) + ", the database's is " +
                       std::to_string(version)},
      {"damaged.db", "restore backup \"damaged.db\": damaged: "},
      {"notes.txt", "restore backup \"notes.txt\": damaged: file is not a database"},
  };
  for (const Case& c : cases) {
    auto r = service_->Restore(c.name);
    ASSERT_FALSE(r) << c.name;
    EXPECT_TRUE(r.error().message.starts_with(c.message)) << r.error().message;
    EXPECT_EQ(Dump(db_path_), live) << c.name;
    // No "before restore" snapshot appears, since every check runs before CreateLocked.
    EXPECT_EQ(Names(), names) << c.name;
  }
  EXPECT_EQ(restored_, 0);
}

// The bound operations: an empty list is null, an entry's keys come in a
// fixed order, and a name that is not a text is refused before anything runs.
TEST_F(BackupTest, BoundOperations) {
  Handler handler = NewHandler(*service_);
  bridge::Registry registry;
  handler.Register(registry);
  auto call = [&](std::string_view op, std::string_view args) {
    return registry.Handle("{\"name\":\"korvalo/internal/backup.Handler." + std::string(op) +
                           "\",\"args\":" + std::string(args) + "}");
  };
  // The folder does not exist yet, so the empty list is encoded as null.
  EXPECT_EQ(call("ListBackups", "[]").body, "null");
  Seed(1, 1, 0);
  sys::ClockPin pin(sys_days(2026y / December / 16) + 9h);
  auto made = call("CreateBackup", "[]");
  ASSERT_EQ(made.status, 200) << made.body;
  const std::string size =
      std::to_string(fs::file_size(FsPath(folder_ + "/korvalo-20261216-090000.db")));
  EXPECT_EQ(made.body,
            "{\"name\":\"korvalo-20261216-090000.db\",\"created_at\":"
            "\"2026-12-16T09:00:00Z\",\"reason\":\"manual\",\"size\":" +
                size + ",\"applications\":1,\"rounds\":1,\"leads\":0}");
  EXPECT_EQ(call("ListBackups", "[]").body, "[" + made.body + "]");

  // A number where a name belongs gets status 400.
  auto wrong = call("RestoreBackup", "[5]");
  EXPECT_EQ(wrong.status, 400);
  EXPECT_NE(wrong.body.find("argument 1 of RestoreBackup must be a string, got number"),
            std::string::npos)
      << wrong.body;
  auto outside = call("RestoreBackup", "[\"../korvalo.db\"]");
  // A name that passes the argument check but fails in Restore gets status 500, and on_restored is
  // not called.
  EXPECT_EQ(outside.status, 500);
  EXPECT_EQ(restored_, 0);
}

#ifndef _WIN32
// A process killed in the middle of a large snapshot leaves no file under a
// final name, and the snapshots made before stay whole.
TEST_F(BackupTest, KilledSnapshotLeavesNoFinalNamedFile) {
  {
    // 20000 leads with 4000-byte notes make the copy take long enough for the kill to land
    // mid-copy.
    std::string notes(4000, 'n');
    auto s = pool_->InImmediateTx([&](db::DBTX& tx) -> Status {
      for (int i = 0; i < 20000; ++i) {
        if (auto r = tx.Exec(kAddLead, {"Lead", std::string_view(notes)}); !r) {
          return std::unexpected(r.error());
        }
      }
      return {};
    });
    ASSERT_TRUE(s) << s.error().message;
  }
  {
    sys::ClockPin pin(sys_days(2026y / December / 15) + 9h);
    ASSERT_TRUE(service_->Create(kDaily));
  }
  const auto earlier = Names();
  // The hidden temporary copy the child is expected to write for December 16 at 00:00.
  const std::string partial =
      folder_ + "/." + SnapshotName(sys_days(2026y / December / 16)) + ".partial";

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own pool and Service instead of using the parent's connections.
    db::Pool pool(db_path_);
    Service s(pool, folder_);
    sys::ClockPin pin(sys_days(2026y / December / 16));
    auto e = s.Create(kManual);
    // _exit ends the child without running the test framework's or other exit-time cleanup.
    _exit(e ? 0 : 1);
  }
  // Kill it once the copy has started writing.
  for (int i = 0; i < 20000; ++i) {
    std::error_code ec;
    if (fs::exists(FsPath(partial), ec) && fs::file_size(FsPath(partial), ec) > 0) break;
    std::this_thread::sleep_for(100us);
  }
  std::this_thread::sleep_for(5ms);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // If the child finished first, nothing about an interrupted copy was tested.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the snapshot finished before it could be killed";

  EXPECT_EQ(Names(), earlier);
  EXPECT_EQ(IntegrityCheck(folder_ + "/" + earlier[0]), "ok");
  auto list = service_->List();
  ASSERT_TRUE(list);
  // The front entry is the December 15 snapshot, still whole with all its leads.
  EXPECT_EQ(list->front().Leads, 20000);
  // The next snapshot succeeds and clears the leftover.
  sys::ClockPin pin(sys_days(2026y / December / 16) + 1h);
  // This name differs from the killed one, so the leftover copy and its journal are removed by
  // Prune's sweep of hidden copies.
  auto next = service_->Create(kManual);
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_EQ(next->Leads, 20000);
  EXPECT_FALSE(fs::exists(FsPath(partial)));
  EXPECT_FALSE(fs::exists(FsPath(partial + "-journal")));
}
#endif

}  // namespace
}  // namespace korvalo::backup
