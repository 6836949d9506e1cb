/*
 * Tests the interview-round Service against DbTest's database. It covers which validation error
 * wins, the order of both lists, and what Update and Delete do. SetUp inserts two job
 * applications, and the cases use them as applications 1 and 2.
 */
#include "internal/interviewround/service.hpp"

#include <gtest/gtest.h>

#include "internal/testing/db_test.hpp"

namespace korvalo::interviewround {
namespace {

// q_ and s_ are optionals because they can only be built after DbTest::SetUp has made pool_. s_
// holds a pointer to *q_, so q_ must not be re-emplaced while s_ is in use.
class RoundServiceTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ASSERT_TRUE(
        pool_->Exec("INSERT INTO job_applications (company_name, position, status, "
                    "applied_date) VALUES ('A', 'B', 'Applied', '2025-01-01'), "
                    "('C', 'D', 'Applied', '2025-01-02')",
                    {}));
    q_.emplace(New(*pool_));
    s_.emplace(NewService(*q_));
  }
  std::optional<Queries> q_;
  std::optional<Service> s_;
};

TEST_F(RoundServiceTest, ValidationComesBeforeTheExistenceCheck) {
  struct Case {
    const char* name;
    int64_t app;
    CreateInput in;
    const char* want;
  };
  // The second case shows the result check beating the missing application 99. The third shows
  // that a present but empty result is rejected.
  const Case cases[] = {
      {"type empty, bad result",
       1,
       {"", std::nullopt, "Won", std::nullopt},
       "round_type is required"},
      {"missing app, bad result",
       99,
       {"HR", std::nullopt, "Won", std::nullopt},
       "result \"Won\" is not a valid result"},
      {"present empty result",
       1,
       {"HR", std::nullopt, "", std::nullopt},
       "result \"\" is not a valid result"},
      {"missing app",
       99,
       {"HR", std::nullopt, std::nullopt, std::nullopt},
       "job_application 99 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = s_->Create(c.app, c.in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.want);
  }
  // None of the failed Create calls left a row behind.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM interview_rounds"), "0");
}

TEST_F(RoundServiceTest, ListOrders) {
  auto add = [&](int64_t app, const char* type, std::optional<std::string> date) {
    auto r = s_->Create(app, {type, std::move(date), "Pending", std::nullopt});
    ASSERT_TRUE(r) << r.error().message;
  };
  // The trailing comments give the ids the rounds get, in insertion order.
  add(2, "undated", std::nullopt);    // 1
  add(2, "late", "2025-02-10");       // 2
  add(1, "other app", "2025-01-01");  // 3
  add(2, "early", "2025-02-01");      // 4
  add(2, "empty date", "");           // 5
  add(2, "late twin", "2025-02-10");  // 6
  auto by = s_->ListByJobApplication(2);
  ASSERT_TRUE(by);
  std::vector<std::string> types;
  for (const auto& r : *by) types.push_back(r.RoundType);
  // The empty date "" sorts before every real date, then dates rise, and the two 2025-02-10 rounds
  // follow their ids (2 before 6). The undated round comes last, and application 1's round is left
  // out.
  EXPECT_EQ(types,
            (std::vector<std::string>{"empty date", "early", "late", "late twin", "undated"}));
  auto all = s_->ListAll();
  ASSERT_TRUE(all);
  std::vector<int64_t> ids;
  for (const auto& r : *all) ids.push_back(r.ID);
  // Rows are ordered by application, then by id: application 1's round 3 comes first, then
  // application 2's rounds 1, 2, 4, 5, 6.
  EXPECT_EQ(ids, (std::vector<int64_t>{3, 1, 2, 4, 5, 6}));
  auto none = s_->ListByJobApplication(42);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(RoundServiceTest, UpdateReplacesAllFourColumns) {
  auto r = s_->Create(1, {"HR", "2025-01-05", "Passed", "good"});
  ASSERT_TRUE(r);
  // The nullopts clear RoundDate and Result, because the whole row is replaced. JobApplicationID
  // and CreatedAt stay as they were.
  auto u = s_->Update(r->ID, {"Tech", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(u);
  EXPECT_EQ(u->RoundType, "Tech");
  EXPECT_FALSE(u->Result.has_value());
  EXPECT_FALSE(u->RoundDate.has_value());
  EXPECT_EQ(u->JobApplicationID, 1);
  EXPECT_EQ(u->CreatedAt, r->CreatedAt);
  auto missing = s_->Update(77, {"Tech", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "update interview round 77: sql: no rows in result set");
  ASSERT_TRUE(s_->Delete(r->ID));
  // A second delete of the same id still succeeds.
  ASSERT_TRUE(s_->Delete(r->ID));
}

}  // namespace
}  // namespace korvalo::interviewround
