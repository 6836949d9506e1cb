/*
 * Exercises Pool on the fixture's migrated database through pool_ and Scalar. The tests cover:
 * foreign keys on each connection; error messages for no rows and CHECK failures; rollback of
 * transactions left open on return or on Tx destruction; concurrent readers and writers without
 * busy errors; and a write blocked past a short busy timeout.
 */
#include "internal/db/pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "internal/lead/service.hpp"
#include "internal/testing/db_test.hpp"

namespace korvalo::db {
namespace {

using testing::DbTest;

using PoolTest = DbTest;

TEST_F(PoolTest, EveryConnectionHasForeignKeysOn) {
  // Hold several connections at once so the pool must open new ones.
  std::vector<BorrowedConnection> held;
  for (int i = 0; i < 3; ++i) {
    auto c = pool_->Acquire();
    ASSERT_TRUE(c);
    int64_t fk = -1;
    ASSERT_TRUE(c->QueryRow("PRAGMA foreign_keys", {}, [&](const Row& r) -> Status {
      fk = r.Int(0);
      return {};
    }));
    EXPECT_EQ(fk, 1);
    held.push_back(std::move(*c));
  }
}

TEST_F(PoolTest, NoRowsAndEngineErrors) {
  // With no matching row, QueryRow fails instead of calling on_row.
  auto s = pool_->QueryRow("SELECT id FROM leads WHERE id = ?", {int64_t{42}},
                           [](const Row&) -> Status { return {}; });
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message, "sql: no rows in result set");
  // 'Nope' breaks the status CHECK, and the engine's message comes back unwrapped.
  auto e = pool_->Exec("INSERT INTO leads (business_name, status) VALUES ('x', 'Nope')", {});
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().message,
            "CHECK constraint failed: status IN ('Scraped', 'Contacted', "
            "'Interested', 'Proposal Sent', 'Won', 'Lost')");
}

TEST_F(PoolTest, ConnectionReturnsWithoutOpenTransaction) {
  {
    auto c = pool_->Acquire();
    ASSERT_TRUE(
        c->ExecScript("BEGIN; INSERT INTO leads (business_name, status) VALUES "
                      "('x', 'Won');"));
  }  // returned mid-transaction: rolled back
  // Pool::Return rolled back the BEGIN that the script left open.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM leads"), "0");
  {
    auto tx = pool_->Begin();
    ASSERT_TRUE(tx);
    ASSERT_TRUE((*tx)->Exec("INSERT INTO leads (business_name, status) VALUES ('y', 'Won')", {}));
  }  // destroyed without Commit
  // The Tx destructor rolled back the insert.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM leads"), "0");
}

// Overlapping readers and writers wait for each other (busy timeout) instead
// of failing with "database is locked".
TEST_F(PoolTest, ConcurrentReadersAndWritersSeeNoBusyError) {
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::atomic<int> writes{0};
  std::string first_failure;
  std::mutex mu;
  // Counts every failure but keeps only the first message, under mu because the threads race.
  auto fail = [&](const Error& e) {
    std::lock_guard lock(mu);
    if (failures++ == 0) first_failure = e.message;
  };
  std::vector<std::thread> threads;
  // Two writers each insert a row and then update the newest row, while four readers scan the
  // table, for three seconds.
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&, w] {
      int i = 0;
      while (!stop) {
        auto r =
            pool_->Exec("INSERT INTO leads (business_name, status, notes) VALUES (?, 'Scraped', ?)",
                        {std::string_view(w == 0 ? "a" : "b"), int64_t{i++}});
        if (!r)
          fail(r.error());
        else
          ++writes;
        auto u =
            pool_->Exec("UPDATE leads SET notes = 'u' WHERE id = (SELECT MAX(id) FROM leads)", {});
        if (!u) fail(u.error());
      }
    });
  }
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&] {
      while (!stop) {
        int64_t n = 0;
        auto s = pool_->Query("SELECT id, notes FROM leads ORDER BY id DESC", {},
                              [&](const Row&) -> Status {
                                ++n;
                                return {};
                              });
        if (!s) fail(s.error());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  for (auto& t : threads) t.join();
  // Any lock error from any thread would count here and show the first message.
  EXPECT_EQ(failures.load(), 0) << first_failure;
  EXPECT_GT(writes.load(), 0);
  // Checks the file is intact after the concurrent load.
  EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
}

// A write that still meets a lock after the busy timeout fails with the
// engine's message, wrapped by the operation, and writes nothing.
TEST_F(PoolTest, WriteBlockedPastTheTimeoutFailsCleanly) {
  auto holder = pool_->Acquire();
  ASSERT_TRUE(holder->ExecScript("BEGIN EXCLUSIVE"));
  // A second pool on the same file waits only 100 ms, so the holder's exclusive lock outlasts its
  // wait.
  Pool impatient(pool_->path(), /*busy_timeout_ms=*/100);
  auto q = lead::New(impatient);
  auto s = lead::NewService(q);
  lead::CreateInput in;
  in.BusinessName = "x";
  in.Status = "Won";
  auto r = s.Create(in);
  ASSERT_FALSE(r);
  // The lead service wraps the engine's "database is locked" with its operation name.
  EXPECT_EQ(r.error().message, "create lead: database is locked");
  ASSERT_TRUE(holder->ExecScript("COMMIT"));
  // After the holder commits and releases its lock, the count shows the blocked create wrote
  // nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM leads"), "0");
}

}  // namespace
}  // namespace korvalo::db
