#include "internal/bridge/ahead.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace korvalo::bridge {
namespace {

constexpr std::string_view kList = R"({"name":"test.Handler.List","args":[]})";
constexpr std::string_view kChange = R"({"name":"test.Handler.Change","args":[]})";

// "List" answers how many changes were made and counts its reads; "Change"
// makes one.
class AnswersAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.Register("test.Handler.List", [this](const Args&, JsonWriter& w) -> CallStatus {
      ++reads_;
      w.Int(changes_.load());
      return {};
    });
    registry_.Register("test.Handler.Change", [this](const Args&, JsonWriter& w) -> CallStatus {
      ++changes_;
      w.Null();
      return {};
    });
  }

  Registry registry_;
  std::atomic<int> reads_{0};
  std::atomic<int> changes_{0};
};

TEST_F(AnswersAheadTest, TheFirstCallTakesTheAnswerReadAheadOnce) {
  AnswersAhead ahead(registry_);
  ahead.Start({std::string(kList)});
  // Called at once: it waits for the read under way instead of reading twice.
  Response first = ahead.Handle(kList);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "0");
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(ahead.Handle(kList).body, "0");
  EXPECT_EQ(reads_, 2);
}

TEST_F(AnswersAheadTest, NoAnswerOlderThanAChangeIsHandedOut) {
  // The change lands before, during or after the read ahead, as it happens.
  for (int i = 0; i < 50; ++i) {
    AnswersAhead ahead(registry_);
    ahead.Start({std::string(kList)});
    ASSERT_EQ(ahead.Handle(kChange).status, 200);
    EXPECT_EQ(ahead.Handle(kList).body, std::to_string(changes_.load()));
  }
}

TEST_F(AnswersAheadTest, AnUnreadAnswerIsDroppedByAnyOtherCall) {
  AnswersAhead ahead(registry_);
  ahead.Start({std::string(kList)});
  while (reads_ == 0) std::this_thread::yield();
  // A change it cannot see: only the drop makes the list read again.
  ASSERT_EQ(registry_.Handle(kChange).status, 200);
  EXPECT_EQ(ahead.Handle(R"({"name":"test.Handler.Missing","args":[]})").status, 404);
  EXPECT_EQ(ahead.Handle(kList).body, "1");
}

}  // namespace
}  // namespace korvalo::bridge
