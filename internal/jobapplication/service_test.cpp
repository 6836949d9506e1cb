/*
 * Tests the job-application Service on DbTest's database. It covers validation order and messages
 * through both Create and Update, storage of optionals as they arrive, when last_update_date
 * moves, two overlapping updates, an update of a missing id, list order with deletion of rounds,
 * and the context added to database errors. Tests that depend on today's date pin the clock with
 * sys::ClockPin to 2025-06-15.
 */
#include "internal/jobapplication/service.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "internal/interviewround/service.hpp"
#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/pause_after_read.hpp"

namespace korvalo::jobapplication {
namespace {

// Fills only the four required fields, each with an accepted value. Every case edits its own copy.
CreateInput Valid() {
  CreateInput in;
  in.CompanyName = "Acme";
  in.Position = "Engineer";
  in.Status = "Applied";
  in.AppliedDate = "2025-03-01";
  return in;
}

class JobServiceTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    q_.emplace(New(*pool_));
    s_.emplace(NewService(*q_));
  }
  std::optional<Queries> q_;
  std::optional<Service> s_;
};

TEST_F(JobServiceTest, ValidationOrderAndMessages) {
  struct Case {
    const char* name;
    void (*edit)(CreateInput&);
    const char* want;
  };
  // Each case breaks the input so that the expected message shows which check wins: company before
  // position, status before applied date, required fields before value sets, priority before
  // location type. The quote-and-tab case shows both characters escaped in the quoted value.
  const Case cases[] = {
      {"company and position empty", [](CreateInput& in) { in.CompanyName = in.Position = ""; },
       "company_name is required"},
      {"position empty", [](CreateInput& in) { in.Position = ""; }, "position is required"},
      {"status and date empty", [](CreateInput& in) { in.Status = in.AppliedDate = ""; },
       "status is required"},
      {"date empty", [](CreateInput& in) { in.AppliedDate = ""; }, "applied_date is required"},
      {"status lower case", [](CreateInput& in) { in.Status = "applied"; },
       "status \"applied\" is not a valid status"},
      {"status with a quote and a tab", [](CreateInput& in) { in.Status = "A\"\t"; },
       "status \"A\\\"\\t\" is not a valid status"},
      {"empty priority", [](CreateInput& in) { in.Priority = ""; },
       "priority \"\" is not a valid priority"},
      {"old location type", [](CreateInput& in) { in.LocationType = "Onsite-Padang"; },
       "location_type \"Onsite-Padang\" is not a valid location type"},
      {"employment type", [](CreateInput& in) { in.EmploymentType = "Part-time"; },
       "employment_type \"Part-time\" is not a valid employment type"},
      {"priority before location",
       [](CreateInput& in) {
         in.Priority = "Urgent";
         in.LocationType = "Mars";
       },
       "priority \"Urgent\" is not a valid priority"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateInput in = Valid();
    c.edit(in);
    auto r = s_->Create(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.want);
    // Update validates before looking the id up.
    auto u = s_->Update(999, in);
    // Id 999 does not exist, but the validation message still comes back, so validation ran before
    // the lookup.
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().message, c.want);
  }
  // No failed call wrote a row.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM job_applications"), "0");
}

TEST_F(JobServiceTest, CreateStoresOptionalsAsReceived) {
  CreateInput in = Valid();
  // A company name of only spaces is not empty, so it is stored as given.
  in.CompanyName = "   ";
  in.SalaryRange = "";
  auto a = s_->Create(in);
  ASSERT_TRUE(a) << a.error().message;
  EXPECT_EQ(a->CompanyName, "   ");
  // An empty SalaryRange is stored as the text "" and an absent Notes as NULL, as the typeof check
  // below confirms.
  EXPECT_EQ(a->SalaryRange, std::optional<std::string>(""));
  EXPECT_FALSE(a->Notes.has_value());
  EXPECT_FALSE(a->City.has_value());
  EXPECT_EQ(a->LastUpdateDate, std::optional<std::string>("2025-03-01"));
  // CreatedAt is a 24-character UTC timestamp with milliseconds.
  EXPECT_EQ(a->CreatedAt.size(), 24u);  // YYYY-MM-DDTHH:MM:SS.sssZ
  EXPECT_EQ(a->CreatedAt.back(), 'Z');
  EXPECT_EQ(Scalar("SELECT typeof(salary_range) || typeof(notes) FROM job_applications"),
            "textnull");
}

TEST_F(JobServiceTest, LastUpdateDateMovesOnlyWithTheStatus) {
  // 2025-06-15 12:00 local time.
  struct tm tm {};
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 5 mean June 2025. tm_isdst = -1 lets
  // mktime decide daylight saving.
  tm.tm_year = 125, tm.tm_mon = 5, tm.tm_mday = 15, tm.tm_hour = 12, tm.tm_isdst = -1;
  sys::ClockPin pin(std::chrono::system_clock::from_time_t(mktime(&tm)));

  auto a = s_->Create(Valid());
  ASSERT_TRUE(a);
  CreateInput in = Valid();
  in.AppliedDate = "2025-04-01";
  // Only the applied date changes, so last_update_date keeps the creation value 2025-03-01, not
  // 2025-04-01.
  auto b = s_->Update(a->ID, in);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->LastUpdateDate, std::optional<std::string>("2025-03-01"));
  in.Status = "Interview";
  auto c = s_->Update(a->ID, in);
  ASSERT_TRUE(c);
  // The status moved from Applied to Interview, so the date becomes the pinned today.
  EXPECT_EQ(c->LastUpdateDate, std::optional<std::string>("2025-06-15"));
  EXPECT_FALSE(c->Notes.has_value());

  // A stored null date with an unchanged status becomes a present empty text.
  ASSERT_TRUE(pool_->Exec("UPDATE job_applications SET last_update_date = NULL", {}));
  auto d = s_->Update(a->ID, in);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->LastUpdateDate, std::optional<std::string>(""));
  // CreatedAt survives every update.
  EXPECT_EQ(d->CreatedAt, a->CreatedAt);
}

// Two saves of one application overlap: a slow one that keeps the status has
// read the row when a quick one moves it to Interview. The quick one waits for
// the slow one's write and then decides the date from the status it replaces;
// the slow one's read is never written over the quick one's change.
TEST_F(JobServiceTest, OverlappingUpdatesDecideTheDateFromTheStatusTheyReplace) {
  struct tm tm {};
  tm.tm_year = 125, tm.tm_mon = 5, tm.tm_mday = 15, tm.tm_hour = 12, tm.tm_isdst = -1;
  sys::ClockPin pin(std::chrono::system_clock::from_time_t(mktime(&tm)));
  auto a = s_->Create(Valid());  // Applied, last update 2025-03-01
  ASSERT_TRUE(a);

  // slow_db stops for up to 300 ms after the slow call's read. WaitForRead holds this thread until
  // that read has happened.
  testing::PauseAfterRead slow_db(*pool_, std::chrono::milliseconds(300));
  Queries slow_queries = New(slow_db);
  Service slow = NewService(slow_queries);
  Result<JobApplication> slow_result;
  std::thread slow_call([&] { slow_result = slow.Update(a->ID, Valid()); });
  slow_db.WaitForRead();
  CreateInput move = Valid();
  move.Status = "Interview";
  // The quick call runs while the slow call is stopped between its read and its write.
  auto quick = s_->Update(a->ID, move);
  slow_db.Resume();
  slow_call.join();

  ASSERT_TRUE(slow_result) << slow_result.error().message;
  ASSERT_TRUE(quick) << quick.error().message;
  // The row ends as Interview with today's date, the result of moving out of Applied after the
  // slow call's write.
  EXPECT_EQ(Scalar("SELECT status || ' ' || last_update_date FROM job_applications"),
            "Interview 2025-06-15");
}

TEST_F(JobServiceTest, UpdateOfMissingIdWritesNothing) {
  auto r = s_->Update(99, Valid());
  ASSERT_FALSE(r);
  // The error comes from the getter, so no write was attempted.
  EXPECT_EQ(r.error().message, "get job application 99: sql: no rows in result set");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM job_applications"), "0");
}

TEST_F(JobServiceTest, ListOrderAndDelete) {
  CreateInput in = Valid();
  ASSERT_TRUE(s_->Create(in));  // id 1, 2025-03-01
  in.AppliedDate = "2025-03-05";
  ASSERT_TRUE(s_->Create(in));  // id 2
  in.AppliedDate = "2025-03-01";
  ASSERT_TRUE(s_->Create(in));  // id 3
  auto list = s_->List();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  // The newest applied date comes first (id 2 on 2025-03-05). The two 2025-03-01 rows follow with
  // the higher id first, 3 then 1.
  EXPECT_EQ((*list)[0].ID, 2);
  EXPECT_EQ((*list)[1].ID, 3);
  EXPECT_EQ((*list)[2].ID, 1);

  auto rq = interviewround::New(*pool_);
  auto rs = interviewround::NewService(rq);
  // One round each is attached to applications 3 and 1.
  ASSERT_TRUE(rs.Create(3, {"HR", std::nullopt, std::nullopt, std::nullopt}));
  ASSERT_TRUE(rs.Create(1, {"HR", std::nullopt, std::nullopt, std::nullopt}));
  ASSERT_TRUE(s_->Delete(3));
  ASSERT_TRUE(s_->Delete(3));  // again: still fine
  // Deleting application 3 also removed its round, leaving only application 1's.
  EXPECT_EQ(Scalar("SELECT group_concat(job_application_id) FROM interview_rounds"), "1");
}

TEST_F(JobServiceTest, DatabaseFailuresAreWrapped) {
  ASSERT_TRUE(pool_->Exec("DROP TABLE interview_rounds", {}));
  ASSERT_TRUE(pool_->Exec("DROP TABLE job_applications", {}));
  // With the table gone, each message is the method's context followed by the SQLite error.
  auto l = s_->List();
  ASSERT_FALSE(l);
  EXPECT_EQ(l.error().message, "list job applications: no such table: job_applications");
  auto c = s_->Create(Valid());
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().message, "create job application: no such table: job_applications");
  // Delete's context includes the id it was asked to delete.
  auto d = s_->Delete(4);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().message, "delete job application 4: no such table: job_applications");
}

}  // namespace
}  // namespace korvalo::jobapplication
