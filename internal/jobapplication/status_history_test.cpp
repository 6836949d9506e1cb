// The status history written beside applications: one row per create and per
// change of status, in the same transaction as the record.

#include <gtest/gtest.h>

#include <thread>

#include "internal/jobapplication/service.hpp"
#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/pause_after_read.hpp"

namespace korvalo::jobapplication {
namespace {

CreateInput WithStatus(const char* status) {
  CreateInput in;
  in.CompanyName = "Acme";
  in.Position = "Engineer";
  in.Status = status;
  in.AppliedDate = "2025-03-01";
  return in;
}

// Local noon of 2025-06-<day>.
sys::TimePoint June(int day) {
  struct tm tm {};
  tm.tm_year = 125, tm.tm_mon = 5, tm.tm_mday = day, tm.tm_hour = 12, tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&tm));
}

class StatusHistoryTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    q_.emplace(New(*pool_));
    s_.emplace(NewService(*q_));
  }
  // "from>to@date" of every row, oldest first, "-" for no from status.
  std::string History() {
    return Scalar(
        "SELECT IFNULL(group_concat(h, ' '), '') FROM (SELECT IFNULL(from_status, '-') || '>' "
        "|| to_status || '@' || changed_on AS h FROM application_status_changes ORDER BY id)");
  }
  std::optional<Queries> q_;
  std::optional<Service> s_;
};

TEST_F(StatusHistoryTest, RowsFollowEveryPathOfAStatus) {
  // A history row to Offer is refused by the database: the save that
  // writes it fails as a whole.
  ASSERT_TRUE(pool_->Exec(
      "CREATE TRIGGER refuse_offer BEFORE INSERT ON application_status_changes "
      "WHEN NEW.to_status = 'Offer' BEGIN SELECT RAISE(ABORT, 'offer refused'); END",
      {}));
  struct Step {
    char op;  // c create, s save, f save that fails, d delete
    const char* status;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* want_history;
    const char* want_status;  // of the record afterwards, "" when none
  };
  const Case cases[] = {
      {"create, on the applied date", {{'c', "Screening"}}, "->Screening@2025-03-01", "Screening"},
      {"same-status saves add nothing",
       {{'c', "Applied"}, {'s', "Applied"}, {'s', "Applied"}},
       "->Applied@2025-03-01",
       "Applied"},
      {"each change, back and forth",
       {{'c', "Applied"}, {'s', "Interview"}, {'s', "Applied"}, {'s', "Rejected"}},
       "->Applied@2025-03-01 Applied>Interview@2025-06-02 Interview>Applied@2025-06-03 "
       "Applied>Rejected@2025-06-04",
       "Rejected"},
      {"a failed save writes neither the record nor a row",
       {{'c', "Applied"}, {'f', "Offer"}, {'s', "Screening"}},
       "->Applied@2025-03-01 Applied>Screening@2025-06-03",
       "Screening"},
      {"a failed create leaves nothing", {{'f', "Offer"}}, "", ""},
      {"delete takes the rows along",
       {{'c', "Applied"}, {'s', "Interview"}, {'d', ""}},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pool_->Exec("DELETE FROM job_applications", {}));
    int64_t id = 0;
    int day = 1;
    for (const Step& step : c.steps) {
      sys::ClockPin pin(June(day++));
      switch (step.op) {
        case 'c':
          if (auto a = s_->Create(WithStatus(step.status)); a) {
            id = a->ID;
          } else {
            ADD_FAILURE() << a.error().message;
          }
          break;
        case 's': {
          auto a = s_->Update(id, WithStatus(step.status));
          EXPECT_TRUE(a) << a.error().message;
          break;
        }
        case 'f': {
          auto a = id ? s_->Update(id, WithStatus(step.status)) : s_->Create(WithStatus(step.status));
          ASSERT_FALSE(a);
          EXPECT_TRUE(a.error().message.ends_with(": offer refused")) << a.error().message;
          break;
        }
        case 'd':
          ASSERT_TRUE(s_->Delete(id));
          break;
      }
    }
    EXPECT_EQ(History(), c.want_history);
    EXPECT_EQ(Scalar("SELECT IFNULL(group_concat(status), '') FROM job_applications"),
              c.want_status);
  }
}

// Two saves that both change the status overlap: the slow one has read the
// row (Applied) when the quick one starts. The quick one waits for the slow
// one's commit, so the rows come in commit order and each starts from the
// status the previous one left.
TEST_F(StatusHistoryTest, OverlappingChangesAreRecordedInCommitOrder) {
  sys::ClockPin pin(June(15));
  auto a = s_->Create(WithStatus("Applied"));
  ASSERT_TRUE(a);
  testing::PauseAfterRead slow_db(*pool_, std::chrono::milliseconds(300));
  Queries slow_queries = New(slow_db);
  Service slow = NewService(slow_queries);
  Result<JobApplication> slow_result;
  std::thread slow_call([&] { slow_result = slow.Update(a->ID, WithStatus("Screening")); });
  slow_db.WaitForRead();
  auto quick = s_->Update(a->ID, WithStatus("Interview"));
  slow_db.Resume();
  slow_call.join();
  ASSERT_TRUE(slow_result) << slow_result.error().message;
  ASSERT_TRUE(quick) << quick.error().message;
  EXPECT_EQ(History(),
            "->Applied@2025-03-01 Applied>Screening@2025-06-15 Screening>Interview@2025-06-15");

  // The bound list reads the same rows back, oldest first, with UTC stamps.
  auto rows = s_->ListStatusChanges(a->ID);
  ASSERT_TRUE(rows) << rows.error().message;
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_FALSE((*rows)[0].FromStatus);
  EXPECT_EQ((*rows)[2].FromStatus, std::optional<std::string>("Screening"));
  EXPECT_EQ((*rows)[2].ChangedAt.size(), 24u);
  EXPECT_EQ((*rows)[2].ChangedAt.back(), 'Z');
  auto none = s_->ListStatusChanges(a->ID + 1);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace korvalo::jobapplication
