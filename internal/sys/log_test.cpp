/*
 * Pins the clock and captures standard error to check that LogLine writes the pinned stamp, a
 * space, the message and a newline.
 */
#include "internal/sys/log.hpp"

#include <gtest/gtest.h>

#include "internal/sys/clock.hpp"

namespace korvalo::sys {
namespace {

TEST(LogTest, LogLineWritesOneStampedLine) {
  const TimePoint t{std::chrono::seconds(1798772400)};
  ClockPin pin(t);
  testing::internal::CaptureStderr();
  LogLine("resolve user config dir: $HOME is not defined");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            LogStamp(t) + " resolve user config dir: $HOME is not defined\n");
}

}  // namespace
}  // namespace korvalo::sys
