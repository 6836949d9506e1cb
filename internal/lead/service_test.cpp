/*
 * Tests the lead Service against a test database: validation messages, how last_update_date moves
 * under a pinned clock, two overlapping updates, list order, and the status-history rows written
 * by create, update, import and delete.
 */
#include "internal/lead/service.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/pause_after_read.hpp"

namespace korvalo::lead {
namespace {

// The smallest input that passes validation.
CreateInput Valid() {
  CreateInput in;
  in.BusinessName = "Cafe Nord";
  in.Status = "Scraped";
  return in;
}

class LeadServiceTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Held in optionals because Queries and Service have no default constructor and are built from
    // pool_ here.
    q_.emplace(New(*pool_));
    s_.emplace(NewService(*q_));
  }
  std::optional<Queries> q_;
  std::optional<Service> s_;
};

TEST_F(LeadServiceTest, Validation) {
  struct Case {
    const char* name;
    const char* business;
    const char* status;
    const char* want;
  };
  const Case cases[] = {
      {"both empty", "", "", "business_name is required"},
      {"status empty", "X", "", "status is required"},
      {"case differs", "X", "Proposal sent", "status \"Proposal sent\" is not a valid status"},
      {"control character", "X", "Won\n", "status \"Won\\n\" is not a valid status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateInput in = Valid();
    in.BusinessName = c.business;
    in.Status = c.status;
    auto r = s_->Create(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.want);
  }
}

TEST_F(LeadServiceTest, LastUpdateDateIsCreationThenStatusChanges) {
  // tm_year counts from 1900 and tm_mon from 0, so this is 2025-01-31 23:59 local time; tm_isdst
  // -1 lets mktime decide daylight saving.
  struct tm tm {};
  tm.tm_year = 125, tm.tm_mon = 0, tm.tm_mday = 31, tm.tm_hour = 23, tm.tm_min = 59;
  tm.tm_isdst = -1;
  auto pin = std::make_unique<sys::ClockPin>(std::chrono::system_clock::from_time_t(mktime(&tm)));
  CreateInput in = Valid();
  in.Status = "Proposal Sent";
  // A deal value is free text and comes back unchanged.
  in.DealValue = "about 2k, maybe";
  auto l = s_->Create(in);
  ASSERT_TRUE(l) << l.error().message;
  EXPECT_EQ(l->LastUpdateDate, std::optional<std::string>("2025-01-31"));
  EXPECT_EQ(l->DealValue, std::optional<std::string>("about 2k, maybe"));

  // Moves the clock to 2025-02-02; the first pin is released before the second is made.
  tm.tm_mon = 1, tm.tm_mday = 2, tm.tm_isdst = -1;
  pin.reset();
  pin = std::make_unique<sys::ClockPin>(std::chrono::system_clock::from_time_t(mktime(&tm)));
  in.Notes = "called";
  // Same status, only notes changed, so the date stays 2025-01-31.
  auto same = s_->Update(l->ID, in);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->LastUpdateDate, std::optional<std::string>("2025-01-31"));
  in.Status = "Won";
  // Update replaces the whole row, so a cleared deal value is stored as null.
  in.DealValue.reset();
  auto won = s_->Update(l->ID, in);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->LastUpdateDate, std::optional<std::string>("2025-02-02"));
  EXPECT_FALSE(won->DealValue.has_value());

  // No lead has id 5; the read inside Update fails and names the id.
  auto missing = s_->Update(5, in);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "get lead 5: sql: no rows in result set");
}

// A slow save that keeps the status has read the lead when a quick one moves
// it to Won: the quick one waits, then sees the status it replaces.
TEST_F(LeadServiceTest, OverlappingUpdatesDecideTheDateFromTheStatusTheyReplace) {
  struct tm tm {};
  tm.tm_year = 125, tm.tm_mon = 1, tm.tm_mday = 2, tm.tm_hour = 12, tm.tm_isdst = -1;
  auto l = s_->Create(Valid());
  ASSERT_TRUE(l);
  // Sets the stored date back so that a move to today, 2025-02-02, shows in the final check.
  ASSERT_TRUE(pool_->Exec("UPDATE leads SET last_update_date = '2025-01-31'", {}));
  sys::ClockPin pin(std::chrono::system_clock::from_time_t(mktime(&tm)));

  // The slow update pauses 300 ms after its read, and WaitForRead returns once that read is done,
  // so the quick update starts while the slow one is paused.
  testing::PauseAfterRead slow_db(*pool_, std::chrono::milliseconds(300));
  Queries slow_queries = New(slow_db);
  Service slow = NewService(slow_queries);
  Result<Lead> slow_result;
  std::thread slow_call([&] { slow_result = slow.Update(l->ID, Valid()); });
  slow_db.WaitForRead();
  CreateInput won = Valid();
  won.Status = "Won";
  auto quick = s_->Update(l->ID, won);
  slow_db.Resume();
  slow_call.join();

  ASSERT_TRUE(slow_result) << slow_result.error().message;
  ASSERT_TRUE(quick) << quick.error().message;
  // Won with today's date: the quick update replaced Scraped, the status the slow one left.
  EXPECT_EQ(Scalar("SELECT status || ' ' || last_update_date FROM leads"), "Won 2025-02-02");
}

TEST_F(LeadServiceTest, ListNewestFirstTiesByHigherId) {
  // tie-a and tie-b share created_at, so tie-b, inserted later with the higher id, comes first.
  ASSERT_TRUE(pool_->Exec(
      "INSERT INTO leads (business_name, status, created_at) VALUES "
      "('old', 'Won', '2025-01-01T00:00:00.000Z'), ('tie-a', 'Won', '2025-02-01T00:00:00.000Z'),"
      "('tie-b', 'Won', '2025-02-01T00:00:00.000Z')",
      {}));
  std::vector<std::string> names;
  auto s = s_->Each([&](const LeadView& l) -> Status {
    names.emplace_back(l.BusinessName);
    return {};
  });
  ASSERT_TRUE(s);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "tie-b");
  EXPECT_EQ(names[1], "tie-a");
  EXPECT_EQ(names[2], "old");
  // Only ids 1 to 3 exist; deleting 1234 still succeeds.
  ASSERT_TRUE(s_->Delete(1234));
}

}  // namespace
}  // namespace korvalo::lead

namespace korvalo::lead {
namespace {

// Every path that writes a lead writes its status history in the same
// transaction: create, a change (not a same-status save), each imported lead
// (on the import's one date), and deleting a lead takes its rows along.
TEST_F(LeadServiceTest, StatusHistoryOfEveryPath) {
  struct tm tm {};
  tm.tm_year = 125, tm.tm_mon = 3, tm.tm_mday = 2, tm.tm_hour = 12, tm.tm_isdst = -1;
  // 2025-04-02 at noon; every history row below carries this date.
  sys::ClockPin pin(std::chrono::system_clock::from_time_t(mktime(&tm)));
  auto a = s_->Create(Valid());
  ASSERT_TRUE(a);
  // Same status, so no history row.
  ASSERT_TRUE(s_->Update(a->ID, Valid()));
  CreateInput won = Valid();
  won.Status = "Won";
  ASSERT_TRUE(s_->Update(a->ID, won));
  // The all-empty record is not imported, so the two leads get ids 2 and 3.
  auto imported = s_->ImportCSV(
      "business_name,category,location,contact_channel,contact_handle,source,project_type\n"
      "Bakery,,,,,,\n,,,,,,\nFlorist,,,,,,\n");
  ASSERT_TRUE(imported) << imported.error().message;
  EXPECT_EQ(imported->Imported, 2);
  // Renders each row as lead:from>to@date, with - for a null from_status, in insertion order.
  const char* history =
      "SELECT IFNULL(group_concat(h, ' '), '') FROM (SELECT lead_id || ':' || "
      "IFNULL(from_status, '-') || '>' || to_status || '@' || changed_on AS h FROM "
      "lead_status_changes ORDER BY id)";
  EXPECT_EQ(Scalar(history),
            "1:->Scraped@2025-04-02 1:Scraped>Won@2025-04-02 2:->Scraped@2025-04-02 "
            "3:->Scraped@2025-04-02");
  auto rows = s_->ListStatusChanges(a->ID);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1].ToStatus, "Won");
  ASSERT_TRUE(s_->Delete(a->ID));
  // Lead 1's two rows went with it; the imported leads' rows remain.
  EXPECT_EQ(Scalar(history), "2:->Scraped@2025-04-02 3:->Scraped@2025-04-02");
}

}  // namespace
}  // namespace korvalo::lead
