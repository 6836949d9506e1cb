/*
 * Table tests for Quote over ASCII escapes, invalid and malformed UTF-8, and code points that
 * Unicode counts as printable or not, and for QuoteCut with a limit of four bytes: input that
 * fits, a plain cut, and cuts that must not split a multi-byte character.
 */
#include "internal/text/quote.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvalo::text {
namespace {

using namespace std::string_literals;

TEST(QuoteTest, Cases) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  // Expected texts are raw strings, so their backslashes are literal. The NUL is appended to a
  // std::string because a C string would end at it.
  const Case cases[] = {
      {"empty", "", R"("")"},
      {"plain with space", "Proposal sent", R"("Proposal sent")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"named escapes", "\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"other controls as \\x", "\x01\x1f\x7f"s + '\0', R"("\x01\x1f\x7f\x00")"},
      {"invalid bytes as \\x", "a\xff\xfe", R"("a\xff\xfe")"},
      {"truncated sequence", "a\xc3", R"("a\xc3")"},
      {"overlong form", "\xc0\x80", R"("\xc0\x80")"},
      {"encoded surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"letters, marks, symbols kept", "Zürich e\xcc\x81 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"Zürich e\xcc\x81 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"replacement character itself is printable", "\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
      {"C1 control", "\xc2\x85", R"("\u0085")"},
      {"no-break space is not printable", "\xc2\xa0", R"("\u00a0")"},
      {"ideographic space", "\xe3\x80\x80", R"("\u3000")"},
      {"line separator", "\xe2\x80\xa8", R"("\u2028")"},
      {"format characters", "\xe2\x80\x8b\xef\xbb\xbf", R"("\u200b\ufeff")"},
      {"unassigned", "\xcd\xb8", R"("\u0378")"},
      {"private use", "\xee\x80\x80", R"("\ue000")"},
      {"astral format character", "\xf3\xa0\x80\x81", R"("\U000e0001")"},
      {"last code point", "\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Overlong forms and encoded surrogates are rejected at their first byte, so each of their
    // bytes gets its own \x escape.
    EXPECT_EQ(Quote(c.in), c.want);
  }
}

TEST(QuoteCutTest, CutsLongTextAtACharacterAndMarksIt) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"fits", "abcd", R"("abcd")"},
      {"cut", "abcdef", R"("abcd"... (6 bytes))"},
      {"no split character", "ab\xc3\xbc\xc3\xbc", "\"ab\xc3\xbc\"... (6 bytes)"},
      {"four-byte character dropped whole", "abc\xf0\x9f\x98\x80", R"("abc"... (7 bytes))"},
      {"invalid bytes still escaped", "\xff\xff\xff\xff\xff", R"("\xff\xff\xff\xff"... (5 bytes))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the invalid-bytes case four input bytes are kept even though each becomes a
    // four-character escape, so the limit counts input bytes, not output length.
    EXPECT_EQ(QuoteCut(c.in, 4), c.want);
  }
}

}  // namespace
}  // namespace korvalo::text
