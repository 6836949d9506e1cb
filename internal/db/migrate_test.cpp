/*
 * Tests the migration runner on real database files in temporary folders, both directly and
 * through Open. Helpers build a file at an older version by running only the first N embedded
 * migrations, list backups by their ".bak-" marker, and dump a query's first column one value per
 * line for exact comparison. The Open tests cover a new file, concurrent first opens, up-to-date
 * and newer files left unchanged, and upgrades from versions 4 and 5 with exactly one backup. They
 * also cover a failed rebuild that leaves version 4 intact and the messages of failed opens. The
 * Migrator tests cover a stop at a failing file and the refusal of out-of-order or unsplittable
 * files.
 */
#include "internal/db/migrate.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "internal/db/open.hpp"
#include "internal/testing/db_test.hpp"

namespace korvalo::db {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Migrates a new database to the given version only, as an older build left it.
std::unique_ptr<Pool> OpenAtVersion(const std::string& path, size_t version) {
  // Creates the parent folder here, because this helper builds the pool directly rather than
  // through Open.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  auto pool = std::make_unique<Pool>(path);
  auto ms = CollectMigrations(embed::Migrations());
  // Keeps only the first version entries of the embedded list, so version 5 leaves the file
  // recording versions 0 to 5, which the version-5 upgrade test relies on.
  ms->resize(version);
  Migrator m(*pool, std::move(*ms));
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(m.Up());
  return pool;
}

std::unique_ptr<Pool> OpenAtVersion4(const std::string& path) { return OpenAtVersion(path, 4); }

std::vector<std::string> Backups(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Any file name containing ".bak-" counts as a backup, whatever follows the marker.
    if (e.path().filename().string().find(".bak-") != std::string::npos) {
      out.push_back(e.path().string());
    }
  }
  return out;
}

std::string Dump(Pool& pool, std::string_view sql) {
  std::string out;
  auto s = pool.Query(sql, {}, [&](const Row& r) -> Status {
    // Each row adds its value plus a newline, so one row "x" gives "x\n" and no rows give an empty
    // string; Text gives empty for NULL, so a NULL row gives just "\n".
    out += std::string(r.Text(0)) + "\n";
    return {};
  });
  EXPECT_TRUE(s) << s.error().message;
  return out;
}

// Seven rows with ids 1 to 7 hold versions 0 to 6 in order, and there is no backup because the
// file held nothing earlier.
TEST(Open, NewFileEndsAtVersion6WithSevenRowsAndNoBackup) {
  TempDir dir;
  std::string path = dir.Path("cfg/korvalo/korvalo.db");
  auto pool = Open(path);
  ASSERT_TRUE(pool) << pool.error().message;
  EXPECT_EQ(Dump(**pool,
                 "SELECT id || ':' || version_id || ':' || is_applied FROM "
                 "goose_db_version ORDER BY id"),
            "1:0:1\n2:1:1\n3:2:1\n4:3:1\n5:4:1\n6:5:1\n7:6:1\n");
  EXPECT_TRUE(Backups(dir.Path("cfg/korvalo")).empty());
  struct stat st {};
  // umask(022) sets the mask and returns the previous one, so the folder mode is checked against
  // 0755 under the mask that was in force when Open ran.
  ASSERT_EQ(stat(dir.Path("cfg/korvalo").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u & ~static_cast<unsigned>(umask(022)));
}

TEST(Open, SimultaneousOpensOfANewFileAllSucceed) {
  // Several launches of the program open the same new file at once; each
  // must find the version table and migrations done by another as done.
  for (int round = 0; round < 5; ++round) {
    TempDir dir;
    std::string path = dir.Path("cfg/korvalo/korvalo.db");
    // One slot per thread; an empty message means that thread's Open succeeded, and a failure
    // shows its text in the check below.
    std::vector<std::string> errors(3);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < errors.size(); ++i) {
      // The index is captured by value, so each thread writes only its own slot.
      threads.emplace_back([&, i] {
        auto pool = Open(path);
        if (!pool) {
          errors[i] = pool.error().message;
        } else {
          (*pool)->Close();
        }
      });
    }
    for (auto& t : threads) t.join();
    for (const auto& e : errors) EXPECT_EQ(e, "") << "round " << round;
    auto pool = Open(path);
    ASSERT_TRUE(pool) << pool.error().message;
    // All seven versions appear exactly once even though three Opens ran at the same time; a
    // duplicate would show, e.g., as "0,1,1,...".
    EXPECT_EQ(Dump(**pool, "SELECT group_concat(version_id) FROM goose_db_version"),
              "0,1,2,3,4,5,6\n");
    EXPECT_TRUE(Backups(dir.Path("cfg/korvalo")).empty());
  }
}

TEST(Open, UpToDateFileIsNotWritten) {
  TempDir dir;
  std::string path = dir.Path("korvalo.db");
  ASSERT_TRUE(Open(path));
  std::string before = ReadFile(path);
  // The modification time is compared as well as the bytes, so a write that left the content
  // unchanged would still be caught.
  const auto written = std::filesystem::last_write_time(testing::FsPath(path));
  auto pool = Open(path);
  ASSERT_TRUE(pool);
  (*pool)->Close();
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(testing::FsPath(path)), written);
  EXPECT_TRUE(Backups(dir.Path()).empty());
}

TEST(Open, FileFromALaterBuildIsUsedUnchanged) {
  TempDir dir;
  std::string path = dir.Path("korvalo.db");
  {
    auto pool = Open(path);
    ASSERT_TRUE(pool);
    // Recording version 7, which the embedded list lacks, makes the file look as if a later build
    // wrote it: current becomes 7, versions 1 to 6 are all recorded, and nothing is pending.
    ASSERT_TRUE(
        (*pool)->Exec("INSERT INTO goose_db_version (version_id, is_applied) VALUES (7, 1)", {}));
    (*pool)->Close();
  }
  std::string before = ReadFile(path);
  auto pool = Open(path);
  ASSERT_TRUE(pool) << pool.error().message;
  (*pool)->Close();
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(Backups(dir.Path()).empty());
}

TEST(Open, UpgradesVersion4WithOneExactBackup) {
  TempDir dir;
  std::string path = dir.Path("korvalo.db");
  {
    auto v4 = OpenAtVersion4(path);
    ASSERT_TRUE(v4->Exec(
        "INSERT INTO job_applications (id, company_name, position, location_type, status, "
        "applied_date, notes, created_at, updated_at, city) VALUES "
        "(3, 'A', 'Dev', 'Onsite-Padang', 'Applied', '2025-01-01', 'n', '2025-01-01T00:00:00.000Z',"
        " '2025-01-02T00:00:00.000Z', 'Padang'),"
        "(5, 'B', 'Ops', 'Onsite-Indonesia', 'Offer', '2025-01-03', NULL, "
        "'2025-01-03T00:00:00.000Z', '2025-01-03T00:00:00.000Z', NULL),"
        "(7, 'C', 'QA', NULL, 'Rejected', '2025-01-04', NULL, '2025-01-04T00:00:00.000Z', "
        "'2025-01-04T00:00:00.000Z', NULL),"
        "(9, 'D', 'PM', 'Remote', 'Applied', '2025-01-05', NULL, '2025-01-05T00:00:00.000Z', "
        "'2025-01-05T00:00:00.000Z', NULL)",
        {}));
    // Rounds under applications 3 and 5 check that child rows survive the rebuild of their parent
    // table.
    ASSERT_TRUE(
        v4->Exec("INSERT INTO interview_rounds (job_application_id, round_type) VALUES "
                 "(3, 'HR'), (3, 'Tech'), (5, 'Final')",
                 {}));
    // The highest ids were deleted before the upgrade: they are issued again.
    ASSERT_TRUE(v4->Exec("DELETE FROM job_applications WHERE id = 9", {}));
    v4->Close();
  }
  std::string before = ReadFile(path);
  auto pool = Open(path);
  ASSERT_TRUE(pool) << pool.error().message;
  auto backups = Backups(dir.Path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadFile(backups[0]), before);
  // The rebuild maps "Onsite-Padang" and "Onsite-Indonesia" to "Onsite", keeps the NULL location
  // type, and keeps city, notes and both timestamps for rows 3, 5 and 7.
  EXPECT_EQ(Dump(**pool,
                 "SELECT id || '|' || company_name || '|' || IFNULL(location_type, '-') "
                 "|| '|' || IFNULL(city, '-') || '|' || IFNULL(notes, '-') || '|' || "
                 "created_at || '|' || updated_at FROM job_applications ORDER BY id"),
            "3|A|Onsite|Padang|n|2025-01-01T00:00:00.000Z|2025-01-02T00:00:00.000Z\n"
            "5|B|Onsite|-|-|2025-01-03T00:00:00.000Z|2025-01-03T00:00:00.000Z\n"
            "7|C|-|-|-|2025-01-04T00:00:00.000Z|2025-01-04T00:00:00.000Z\n");
  EXPECT_EQ(Dump(**pool,
                 "SELECT job_application_id || ':' || round_type FROM interview_rounds "
                 "ORDER BY id"),
            "3:HR\n3:Tech\n5:Final\n");
  // city now sits after location_type.
  EXPECT_EQ(Dump(**pool, "SELECT name FROM pragma_table_info('job_applications') WHERE cid = 6"),
            "city\n");
  ASSERT_TRUE(
      (*pool)->Exec("INSERT INTO job_applications (company_name, position, status, "
                    "applied_date) VALUES ('E', 'X', 'Applied', '2025-02-01')",
                    {}));
  // With rows 3, 5 and 7 left, the new row gets 8; 10 would mean the deleted 9 was still counted.
  EXPECT_EQ(Dump(**pool, "SELECT MAX(id) FROM job_applications"), "8\n");
  // Foreign keys are back on: deleting an application cascades.
  ASSERT_TRUE((*pool)->Exec("DELETE FROM job_applications WHERE id = 3", {}));
  // Three rounds less application 3's two (HR and Tech) leaves only 5's Final.
  EXPECT_EQ(Dump(**pool, "SELECT COUNT(*) FROM interview_rounds"), "1\n");
}

// Version 5 to 6 adds the status histories: one first row per existing
// record, applications on their applied date, leads on the local date they
// were created (noon UTC here, the same date in any time zone within 11
// hours), and leaves the record tables as they were.
TEST(Open, UpgradesVersion5WithOneFirstStatusRowPerRecord) {
  struct Case {
    const char* name;
    const char* seed;  // run on the version 5 file
    const char* want_applications;
    const char* want_leads;
  };
  // The empty case gives empty histories; in the records case each history row has from_status
  // NULL (shown "-"), the record's current status, and its created_at, while a lead's changed_on
  // is taken from the date of created_at, not from last_update_date.
  const Case cases[] = {
      {"empty", "", "", ""},
      {"records",
       "INSERT INTO job_applications (id, company_name, position, status, applied_date, "
       "last_update_date, created_at, updated_at) VALUES "
       "(4, 'A', 'Dev', 'Interview', '2025-01-10', '2025-02-01', '2025-01-11T08:00:00.000Z', "
       "'2025-02-01T09:00:00.000Z'),"
       "(2, 'B', 'Ops', 'Applied', '2025-01-05', '2025-01-05', '2025-01-06T08:00:00.000Z', "
       "'2025-01-06T08:00:00.000Z');"
       "INSERT INTO interview_rounds (job_application_id, round_type) VALUES (4, 'HR');"
       "INSERT INTO leads (id, business_name, status, last_update_date, created_at, updated_at) "
       "VALUES (7, 'Cafe', 'Won', '2025-03-09', '2025-03-02T12:00:00.000Z', "
       "'2025-03-09T12:00:00.000Z');",
       "2|-|Applied|2025-01-05|2025-01-06T08:00:00.000Z\n"
       "4|-|Interview|2025-01-10|2025-01-11T08:00:00.000Z\n",
       "7|-|Won|2025-03-02|2025-03-02T12:00:00.000Z\n"},
  };
  // A fingerprint of the record tables (one line for applications, one for leads, and the round
  // count), compared before and after the upgrade to show the existing rows were not changed.
  const char* records =
      "SELECT group_concat(id || status || applied_date || last_update_date || created_at || "
      "updated_at) FROM job_applications UNION ALL SELECT group_concat(id || status || "
      "last_update_date || created_at || updated_at) FROM leads UNION ALL "
      "SELECT COUNT(*) FROM interview_rounds";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.Path("korvalo.db");
    std::string before_records;
    {
      auto v5 = OpenAtVersion(path, 5);
      BorrowedConnection conn = *v5->Acquire();
      // ExecScript, because each seed holds several statements.
      ASSERT_TRUE(conn.ExecScript(c.seed));
      before_records = Dump(*v5, records);
    }
    std::string before = ReadFile(path);
    // Two starts in a row: the first upgrades and backs up, and the second must leave the file
    // alone.
    for (int start = 0; start < 2; ++start) {
      auto pool = Open(path);
      ASSERT_TRUE(pool) << pool.error().message;
      (*pool)->Close();
    }
    auto backups = Backups(dir.Path());
    ASSERT_EQ(backups.size(), 1u);  // the second start found nothing pending
    EXPECT_EQ(ReadFile(backups[0]), before);
    // Read back through a plain Pool, bypassing Open's migration step.
    Pool p(path);
    EXPECT_EQ(Dump(p, "SELECT MAX(version_id) FROM goose_db_version"), "6\n");
    EXPECT_EQ(Dump(p, records), before_records);
    // The tail shared by both history queries: record id, from_status with NULL as "-", to_status,
    // changed_on and changed_at, separated by "|".
    const char* history =
        " || '|' || IFNULL(from_status, '-') || '|' || to_status || '|' || changed_on || '|' "
        "|| changed_at FROM ";
    EXPECT_EQ(Dump(p, std::string("SELECT job_application_id") + history +
                          "application_status_changes ORDER BY id"),
              c.want_applications);
    EXPECT_EQ(Dump(p, std::string("SELECT lead_id") + history + "lead_status_changes ORDER BY id"),
              c.want_leads);
  }
}

TEST(Open, FailedRebuildLeavesVersion4Intact) {
  TempDir dir;
  std::string path = dir.Path("korvalo.db");
  {
    auto v4 = OpenAtVersion4(path);
    BorrowedConnection c = *v4->Acquire();
    // A stored status outside the set makes the copy of migration 5 fail.
    ASSERT_TRUE(c.ExecScript(
        "PRAGMA ignore_check_constraints = ON;"
        "INSERT INTO job_applications (company_name, position, status, applied_date) VALUES "
        "('A', 'Dev', 'Ghosted', '2025-01-01'), ('B', 'Ops', 'Applied', '2025-01-02');"
        "INSERT INTO interview_rounds (job_application_id, round_type) VALUES (2, 'HR');"
        "PRAGMA ignore_check_constraints = OFF;"));
  }
  std::string schema_before = ReadFile(path);
  // Tried twice, which shows that a failed run leaves nothing that changes the next attempt; both
  // attempts fail at the same CHECK, with the Open prefix before the migration's own prefix.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto pool = Open(path);
    ASSERT_FALSE(pool);
    EXPECT_TRUE(pool.error().message.starts_with(
        "apply migrations: migration 00005_simplify_job_application_location_type.sql: CHECK "
        "constraint failed"))
        << pool.error().message;
  }
  Pool p(path);
  // Only version 4 is recorded, no copy table sits beside job_applications, both rows and the
  // round are kept, and city is still the last column, as it was before migration 5 moved it.
  EXPECT_EQ(Dump(p, "SELECT MAX(version_id) FROM goose_db_version"), "4\n");
  EXPECT_EQ(Dump(p,
                 "SELECT name FROM sqlite_master WHERE name LIKE 'job_applications%' "
                 "ORDER BY name"),
            "job_applications\n");
  EXPECT_EQ(Dump(p, "SELECT company_name || status FROM job_applications ORDER BY id"),
            "AGhosted\nBApplied\n");
  EXPECT_EQ(Dump(p, "SELECT COUNT(*) FROM interview_rounds"), "1\n");
  EXPECT_EQ(Dump(p,
                 "SELECT name FROM pragma_table_info('job_applications') ORDER BY cid DESC "
                 "LIMIT 1"),
            "city\n");
}

TEST(Migrator, FailingFileStopsTheRunAndKeepsEarlierOnes) {
  TempDir dir;
  Pool pool(dir.Path("m.db"));
  // Each entry is a version, a file name and the file text.
  std::vector<Migration> ms = {
      {1, "1_ok.sql", "-- +korvalo Up\nCREATE TABLE a (x);\n"},
      {2, "2_bad.sql", "-- +korvalo Up\nCREATE TABLE b (x);\nINSERT INTO nope VALUES (1);\n"},
      {3, "3_later.sql", "-- +korvalo Up\nCREATE TABLE c (x);\n"},
  };
  Migrator m(pool, ms);
  auto s = m.Up();
  ASSERT_FALSE(s);
  // File 2 created b and then failed on the missing table; file 3 was never reached.
  EXPECT_EQ(s.error().message, "migration 2_bad.sql: no such table: nope");
  EXPECT_EQ(*m.CurrentVersion(), 1);
  // The failing file's transaction was rolled back: b does not exist.
  EXPECT_EQ(Dump(pool,
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                 "('a', 'b', 'c') ORDER BY name"),
            "a\n");
}

TEST(Migrator, RefusesOutOfOrderAndBadFilesBeforeApplying) {
  TempDir dir;
  Pool pool(dir.Path("m.db"));
  {
    Migrator m(pool, {{1, "1_a.sql", "-- +korvalo Up\nCREATE TABLE a (x);\n"},
                      {3, "3_c.sql", "-- +korvalo Up\nCREATE TABLE c (x);\n"}});
    // The first run records 1 and 3 only, so 2 is later found below current version 3.
    ASSERT_TRUE(m.Up());
  }
  Migrator late(pool, {{1, "1_a.sql", "-- +korvalo Up\nCREATE TABLE a (x);\n"},
                       {2, "2_b.sql", "-- +korvalo Up\nCREATE TABLE b (x);\n"},
                       {3, "3_c.sql", "-- +korvalo Up\nCREATE TABLE c (x);\n"}});
  // The refusal comes as soon as pending work is computed, even from HasPending, which applies
  // nothing.
  auto s = late.HasPending();
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("older than the current version 3"), std::string::npos);

  Migrator bad(pool, {{4, "4_ok.sql", "-- +korvalo Up\nCREATE TABLE d (x);\n"},
                      {5, "5_bad.sql", "-- +korvalo Up\nCREATE TABLE e (x)\n"}});
  // 5_bad.sql's statement has no closing semicolon, and splitting happens before anything is
  // applied, so the run fails first.
  ASSERT_FALSE(bad.Up());
  EXPECT_EQ(*bad.CurrentVersion(), 3);  // 4 was not applied either
}

TEST(Open, FailureMessages) {
  TempDir dir;
  {
    // A regular file stands where a folder of the path belongs, so stat of the database path fails
    // with "not a directory".
    std::ofstream(dir.Path("file")) << "x";
    auto r = Open(dir.Path("file/korvalo/korvalo.db"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "check existing database: stat " +
                                     dir.Path("file/korvalo/korvalo.db") + ": not a directory");
  }
  {
    // A dangling link where the folder belongs: the folder cannot be created.
    std::filesystem::create_symlink(dir.Path("missing/target"), dir.Path("link"));
    auto r = Open(dir.Path("link/korvalo.db"));
    ASSERT_FALSE(r);
    // The message names the link itself and reports "file exists", because the link is there
    // though its target is not.
    EXPECT_EQ(r.error().message,
              "create db directory: mkdir " + dir.Path("link") + ": file exists");
  }
  {
    // A folder stands at the database path itself; Open reaches the migration check, which fails
    // with the step name as the message prefix.
    std::filesystem::create_directories(dir.Path("cfg/korvalo/korvalo.db"));
    auto r = Open(dir.Path("cfg/korvalo/korvalo.db"));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("check pending migrations: ")) << r.error().message;
  }
}

}  // namespace
}  // namespace korvalo::db
