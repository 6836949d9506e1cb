/*
 * Tests CsvWriter's quoting rule one field at a time through kFieldCases, the layout of whole
 * records appended after existing buffer text, and that CsvReader reads back what the writer
 * wrote. The same field table feeds the round trip, so each quoting case is checked in both
 * directions.
 */
#include "internal/text/csv_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/text/csv_reader.hpp"

namespace korvalo::text {
namespace {

struct FieldCase {
  const char* name;
  std::string field;
  std::string want;
};

const FieldCase kFieldCases[] = {
    {"empty is bare", "", ""},
    {"plain", "Acme GmbH", "Acme GmbH"},
    {"leading space quoted", " Acme", "\" Acme\""},
    {"trailing space bare", "Acme ", "Acme "},
    {"inner space bare", "a b", "a b"},
    {"leading tab quoted", "\tx", "\"\tx\""},
    {"leading no-break space quoted",
     "\xC2\xA0"
     "x",
     "\"\xC2\xA0"
     "x\""},
    {"leading NEL quoted",
     "\xC2\x85"
     "x",
     "\"\xC2\x85"
     "x\""},
    {"leading ideographic space quoted",
     "\xE3\x80\x80"
     "x",
     "\"\xE3\x80\x80"
     "x\""},
    {"leading zero-width space bare (not white space)",
     "\xE2\x80\x8B"
     "x",
     "\xE2\x80\x8B"
     "x"},
    {"leading BOM bare",
     "\xEF\xBB\xBF"
     "x",
     "\xEF\xBB\xBF"
     "x"},
    {"leading invalid byte bare",
     "\xA0"
     "x",
     "\xA0"
     "x"},
    {"leading file separator bare",
     "\x1c"
     "x",
     "\x1c"
     "x"},
    {"comma", "a,b", "\"a,b\""},
    {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"only a quote", "\"", "\"\"\"\""},
    {"LF kept", "a\nb", "\"a\nb\""},
    {"CRLF kept as stored", "a\r\nb", "\"a\r\nb\""},
    {"lone CR kept", "a\rb", "\"a\rb\""},
    {"backslash full stop quoted", "\\.", "\"\\.\""},
    {"backslash full stop with more bare", "\\.x", "\\.x"},
    {"full stop after text bare", "x\\.", "x\\."},
    {"lone backslash bare", "\\", "\\"},
    {"unicode bare", "Zürich", "Zürich"},
};

TEST(CsvWriterTest, FieldQuoting) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    CsvWriter w(&out);
    // Each case is written as a record of one field, so the expected text is the field plus "\n".
    ASSERT_TRUE(w.Write({std::string_view(c.field)}));
    EXPECT_EQ(out, c.want + "\n");
  }
}

TEST(CsvWriterTest, Records) {
  // The writer appends, so this prefix must come through untouched.
  std::string out = "kept|";
  CsvWriter w(&out);
  ASSERT_TRUE(w.Write({"id", "name", "notes"}));
  ASSERT_TRUE(w.Write({"1", "", ""}));
  ASSERT_TRUE(w.Write({"2", " x", "a,b\r\nc"}));
  // A record with no fields writes only its "\n", which is the blank line in the expected text.
  ASSERT_TRUE(w.Write(std::span<const std::string_view>{}));
  std::vector<std::string_view> dynamic = {"3", "y"};
  ASSERT_TRUE(w.Write(dynamic));
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(out, "kept|id,name,notes\n1,,\n2,\" x\",\"a,b\r\nc\"\n\n3,y\n");
}

// Whatever the writer writes, the reader reads back as it was; the one change
// is the CR of a CR LF inside quotes, which the reader drops by design.
TEST(CsvWriterTest, ReaderReadsBackWhatWasWritten) {
  std::vector<std::string> fields;
  for (const FieldCase& c : kFieldCases) {
    // Fields holding CR LF are left out because the reader turns a quoted CR LF into LF.
    if (c.field.find("\r\n") == std::string::npos) fields.push_back(c.field);
  }
  std::string out;
  CsvWriter w(&out);
  // One record per field (a record of one empty field would be a blank line),
  // then one record holding all of them.
  std::vector<std::vector<std::string>> records;
  for (const std::string& f : fields) {
    // A record of only the empty field would be a blank line, which the reader skips, so each
    // field is paired with "end" and the empty one is kept only for the combined record.
    if (!f.empty()) records.push_back({f, "end"});
  }
  // The combined record starts with the empty field but has a comma after it, so its line is not
  // blank.
  records.push_back(fields);
  for (const auto& rec : records) {
    std::vector<std::string_view> views(rec.begin(), rec.end());
    ASSERT_TRUE(w.Write(views));
  }
  CsvReader r(out);
  std::vector<std::string> got;
  for (const auto& want : records) {
    auto read = r.Read(&got);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_TRUE(*read);
    EXPECT_EQ(got, want);
  }
  // Every written record was read, so the next Read reports the end.
  EXPECT_FALSE(r.Read(&got).value());
}

}  // namespace
}  // namespace korvalo::text
