/*
 * Tests CsvReader by reading each input to its end and comparing the records and error messages
 * with a table of expected steps. ReadAll turns each Read result into a Step: a failed Read gives
 * its message and reading goes on, an ok false ends the loop, and an ok true copies the record.
 * Further tests check the fields of last_error, that the end is reported again on every later
 * call, that a reused record vector holds only the newest fields, and that very large or
 * degenerate inputs finish.
 */
#include "internal/text/csv_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalo::text {
namespace {

using namespace std::string_literals;

// One outcome of Read: a record, or the message of a refused record.
struct Step {
  std::vector<std::string> fields;
  // Empty for a record step, so comparing both members tells a record from an error.
  std::string error;
};
Step Rec(std::vector<std::string> fields) { return {std::move(fields), ""}; }
Step Err(std::string message) { return {{}, std::move(message)}; }

// The two message tails that follow the position prefix; the cases build each expected message as
// prefix plus one of these.
const std::string kBare = "bare \" in non-quoted-field";
const std::string kQuote = "extraneous or missing \" in quoted-field";

// Reads everything, stopping at the end of the input (or a runaway loop).
std::vector<Step> ReadAll(std::string_view input) {
  CsvReader r(input);
  std::vector<Step> steps;
  std::vector<std::string> rec;
  // The guard of 100 calls stops a reader that never reports the end; no case expects that many
  // steps, so reaching it is reported as a failure.
  for (int guard = 0; guard < 100; ++guard) {
    auto got = r.Read(&rec);
    if (!got) {
      // The loop reads on after an error, because the reader resumes on the line after a refused
      // record.
      steps.push_back(Err(got.error().message));
      continue;
    }
    // A false value means the end of input; the record vector is not copied then.
    if (!*got) return steps;
    steps.push_back(Rec(rec));
  }
  ADD_FAILURE() << "reader did not reach the end";
  return steps;
}

TEST(CsvReaderTest, Cases) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<Step> want;
  };
  const Case cases[] = {
      {"empty input", "", {}},
      {"only blank lines", "\n\r\n\n", {}},
      {"simple with LF", "a,b,c\nd\n", {Rec({"a", "b", "c"}), Rec({"d"})}},
      {"no final line end", "a,b", {Rec({"a", "b"})}},
      {"CRLF", "a,b\r\nc\r\n", {Rec({"a", "b"}), Rec({"c"})}},
      {"CR ending the input is dropped", "a,b\r", {Rec({"a", "b"})}},
      {"lone CR kept", "a\rb,\"c\rd\"\n", {Rec({"a\rb", "c\rd"})}},
      {"CR before CR LF kept", "a\r\r\n", {Rec({"a\r"})}},
      {"blank lines skipped", "\na\n\n\r\nb\n\n", {Rec({"a"}), Rec({"b"})}},
      {"line of spaces is a record", "  \n", {Rec({"  "})}},
      {"leading and trailing spaces kept", " a , b\t", {Rec({" a ", " b\t"})}},
      {"empty fields", ",\n,,\n", {Rec({"", ""}), Rec({"", "", ""})}},
      {"any number of fields", "a\nb,c,d\n", {Rec({"a"}), Rec({"b", "c", "d"})}},
      {"quoted comma and doubled quote", "\"a,\"\"b\"\"\",c\n", {Rec({"a,\"b\"", "c"})}},
      {"empty quoted fields", "\"\",\"\"\n\"\"\n", {Rec({"", ""}), Rec({""})}},
      {"quoted field then empty field", "\"a\",\n", {Rec({"a", ""})}},
      {"quoted field at end of input", "\"a\"", {Rec({"a"})}},
      {"four quotes are one quote", "\"\"\"\"", {Rec({"\""})}},
      {"multi-line quoted field", "\"a\nb\",c\nd\n", {Rec({"a\nb", "c"}), Rec({"d"})}},
      {"CRLF inside quotes becomes LF", "\"a\r\nb\"\r\n", {Rec({"a\nb"})}},
      {"only the CR right before LF is dropped in quotes", "\"a\r\r\nb\"\n", {Rec({"a\r\nb"})}},
      {"blank line inside quotes kept", "\"a\n\nb\"\n", {Rec({"a\n\nb"})}},
      {"NUL and invalid UTF-8 kept", "a\0b,\xff\xfe\n"s, {Rec({"a\0b"s, "\xff\xfe"})}},
      {"BOM kept in the first field", "\xEF\xBB\xBFname,x\n", {Rec({"\xEF\xBB\xBFname", "x"})}},
      {"BOM before a quote is a bare quote",
       "\xEF\xBB\xBF\"name\",x\n",
       {Err("parse error on line 1, column 4: " + kBare)}},

      {"bare quote, reading resumes on the next line",
       "ab\"c,d\nx,y\n",
       {Err("parse error on line 1, column 3: " + kBare), Rec({"x", "y"})}},
      {"bare quote in a later field",
       "a,b\"c\n",
       {Err("parse error on line 1, column 4: " + kBare)}},
      {"line numbers count blank lines and CRLF lines",
       "a\r\n\r\n\nb\"\r\n",
       {Rec({"a"}), Err("parse error on line 4, column 2: " + kBare)}},
      {"text after the closing quote",
       "\"abc\"x,d\nnext\n",
       {Err("parse error on line 1, column 5: " + kQuote), Rec({"next"})}},
      {"text after a quote that closes on a later line",
       "\"a\nb\"x\nc\n",
       {Err("record on line 1; parse error on line 2, column 2: " + kQuote), Rec({"c"})}},
      {"bare quote after a multi-line field",
       "\"a\nb\",c\"d\n",
       {Err("record on line 1; parse error on line 2, column 5: " + kBare)}},
      {"unclosed quote at the end of the input",
       "\"abc",
       {Err("parse error on line 1, column 5: " + kQuote)}},
      {"unclosed quote, one line with its line end",
       "\"abc\r\n",
       {Err("parse error on line 1, column 6: " + kQuote)}},
      {"unclosed quote swallows the rest",
       "a\n\"abc\ndef\nx,y\n",
       {Rec({"a"}), Err("record on line 2; parse error on line 4, column 5: " + kQuote)}},
      {"unclosed quote, lone CR last",
       "\"abc\n\r",
       {Err("parse error on line 1, column 6: " + kQuote)}},
      {"three quotes", "\"\"\"", {Err("parse error on line 1, column 4: " + kQuote)}},
  };
  for (const Case& c : cases) {
    // Labels any failure below with the case name.
    SCOPED_TRACE(c.name);
    std::vector<Step> got = ReadAll(c.input);
    // ASSERT because the loop indexes both vectors by got's size. A count mismatch therefore stops
    // the whole test, and later cases are not run.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].error, c.want[i].error) << "step " << i;
      EXPECT_EQ(got[i].fields, c.want[i].fields) << "step " << i;
    }
  }
}

TEST(CsvReaderTest, ErrorDetailsAndEndIsSticky) {
  CsvReader r("a\n\"b\nc\"d\n");
  std::vector<std::string> rec;
  ASSERT_TRUE(r.Read(&rec).value());
  auto bad = r.Read(&rec);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, r.last_error().Message());
  // start_line is where the record began and line is where the fault is; column 2 is the closing
  // quote in "c\"d".
  EXPECT_EQ(r.last_error().start_line, 2);
  EXPECT_EQ(r.last_error().line, 3);
  EXPECT_EQ(r.last_error().column, 2);
  EXPECT_EQ(r.last_error().kind, CsvParseErrorKind::kQuote);
  // A refused record leaves the caller's vector empty rather than holding the earlier record "a".
  EXPECT_TRUE(rec.empty());
  // The refused line was the last, so the end follows; three calls check that it is reported each
  // time, not once.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.Read(&rec).value());
}

TEST(CsvReaderTest, ReusedRecordHoldsOnlyTheNewFields) {
  CsvReader r("a,b,c\nd\n");
  std::vector<std::string> rec;
  ASSERT_TRUE(r.Read(&rec).value());
  ASSERT_TRUE(r.Read(&rec).value());
  // Read replaces the vector's contents, so none of the three earlier fields may remain.
  EXPECT_EQ(rec, std::vector<std::string>{"d"});
}

// Large or degenerate inputs are read in one linear pass: a quadratic reader
// would make these time out.
TEST(CsvReaderTest, HugeAndDegenerateInputs) {
  {
    SCOPED_TRACE("50 MB quoted field with doubled quotes");
    // 50 << 20 is 52428800 bytes; a quote every 4096 bytes gives 12800 quotes, each written
    // doubled.
    std::string body(50 << 20, 'x');
    for (size_t i = 0; i < body.size(); i += 4096) body[i] = '"';
    std::string quoted = "\"";
    for (char ch : body) {
      quoted.push_back(ch);
      if (ch == '"') quoted.push_back('"');
    }
    quoted += "\",end\n";
    CsvReader r(quoted);
    std::vector<std::string> rec;
    ASSERT_TRUE(r.Read(&rec).value());
    ASSERT_EQ(rec.size(), 2u);
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print both 50 MB values.
    EXPECT_TRUE(rec[0] == body);
    EXPECT_EQ(rec[1], "end");
  }
  {
    SCOPED_TRACE("a file of only quotes");
    // 1 << 20 quotes: the first and last open and close the field, and the 1048574 between them
    // pair into 524287, that is (1 << 19) - 1, quotes.
    std::string quotes(1 << 20, '"');  // an even count: one field of quotes
    CsvReader r(quotes);
    std::vector<std::string> rec;
    ASSERT_TRUE(r.Read(&rec).value());
    EXPECT_EQ(rec.at(0), std::string((1 << 19) - 1, '"'));
    // The whole input was one record, so the next Read is the end.
    EXPECT_FALSE(r.Read(&rec).value());
  }
  {
    SCOPED_TRACE("many lines inside one unclosed quote");
    std::string lines = "\"";
    for (int i = 0; i < 200000; ++i) lines += "line\n";
    auto steps = ReadAll(lines);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].error, "record on line 1; parse error on line 200000, column 6: " + kQuote);
  }
}

}  // namespace
}  // namespace korvalo::text
