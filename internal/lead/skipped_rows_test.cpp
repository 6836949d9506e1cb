#include "internal/lead/skipped_rows.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvalo::lead {
namespace {

using text::CsvParseError;
using text::CsvParseErrorKind;

// Every kind of entry reads back as added: repeated and distinct reasons,
// rows next to each other and far apart, parse errors on one line and over
// several, on the next line and far on; enough of them to fill many chunks.
TEST(SkippedRowsTest, ReadsBackWhatWasAdded) {
  SkippedRows rows;
  std::vector<SkippedRow> want;
  auto add = [&](int64_t row, std::string reason) {
    rows.Add(row, reason);
    want.push_back({row, std::move(reason)});
  };
  auto add_error = [&](int64_t row, CsvParseError e) {
    rows.AddParseError(row, e);
    want.push_back({row, e.Message()});
  };
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(rows.begin(), rows.end());
  int64_t row = 1;
  int64_t line = 1;
  for (int i = 0; i < 30000; ++i) {
    add(++row, "expected 7 columns");
    row += i % 7;
    line += 1 + i % 3;
    add_error(++row, {line, line, 3, CsvParseErrorKind::kBareQuote});
    add(++row, i % 2 ? "business_name is required" : "database error " + std::to_string(i % 40));
    add_error(++row, {line + 1, line + 1 + i % 4, 16 + i, CsvParseErrorKind::kQuote});
    line += 1 + i % 4 + (i % 1000 == 0 ? 1000000 : 0);
    if (i % 5000 == 0) row += int64_t{1} << 40;
  }
  add(++row, "");
  ASSERT_EQ(rows.size(), want.size());
  std::vector<SkippedRow> got(rows.begin(), rows.end());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i], want[i]) << "entry " << i;
  }
}

}  // namespace
}  // namespace korvalo::lead
