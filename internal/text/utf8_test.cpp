/*
 * Table tests for the UTF-8 helpers: DecodeRune's value and size on valid sequences of each length
 * and on each kind of malformed input; AppendRune round trips at the edges of each encoded length
 * and its replacement of values with no UTF-8 form; and IsValidUtf8 with AppendValidUtf8 on the
 * same inputs.
 */
#include "internal/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvalo::text {
namespace {

TEST(Utf8Test, DecodeRune) {
  struct Case {
    const char* name;
    std::string in;
    char32_t value;
    size_t size;
  };
  // Empty input is the only case with size 0. An encoded U+FFFD decodes with size 3, which callers
  // use to tell it from an invalid byte of size 1.
  const Case cases[] = {
      {"empty", "", kRuneError, 0},
      {"ASCII", "Ab", U'A', 1},
      {"two bytes", "\xc3\xa9", U'\u00e9', 2},
      {"three bytes", "\xe2\x82\xac", U'\u20ac', 3},
      {"four bytes", "\xf0\x9f\x98\x80", U'\U0001f600', 4},
      {"encoded U+FFFD is valid", "\xef\xbf\xbd", kRuneError, 3},
      {"last code point", "\xf4\x8f\xbf\xbf", U'\U0010ffff', 4},
      {"lone continuation", "\x80", kRuneError, 1},
      {"overlong two bytes", "\xc1\xbf", kRuneError, 1},
      {"overlong three bytes", "\xe0\x80\x80", kRuneError, 1},
      {"overlong four bytes", "\xf0\x80\x80\x80", kRuneError, 1},
      {"surrogate", "\xed\xa0\x80", kRuneError, 1},
      {"past U+10FFFF", "\xf4\x90\x80\x80", kRuneError, 1},
      {"lead byte F5", "\xf5\x80\x80\x80", kRuneError, 1},
      {"truncated", "\xe2\x82", kRuneError, 1},
      {"bad continuation", "\xe2\x28\xa1", kRuneError, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rune r = DecodeRune(c.in);
    EXPECT_EQ(static_cast<unsigned>(r.value), static_cast<unsigned>(c.value));
    EXPECT_EQ(r.size, c.size);
  }
}

TEST(Utf8Test, AppendRuneRoundTripsAndReplacesInvalid) {
  // The values are the first and last code points of each encoded length, 1 to 4 bytes, so every
  // branch of AppendRune is crossed.
  for (char32_t c :
       {U'\0', U'\x7f', U'\u0080', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000', U'\U0010ffff'}) {
    std::string s;
    AppendRune(s, c);
    Rune r = DecodeRune(s);
    EXPECT_EQ(static_cast<unsigned>(r.value), static_cast<unsigned>(c));
    // The size must equal the whole output, so no extra bytes were written.
    EXPECT_EQ(r.size, s.size());
  }
  // The two ends of the surrogate range and the value just past U+10FFFF.
  for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string s;
    AppendRune(s, c);
    EXPECT_EQ(s, "\xef\xbf\xbd") << static_cast<unsigned>(c);
  }
}

TEST(Utf8Test, ValidityAndReplacement) {
  struct Case {
    const char* name;
    std::string in;
    bool valid;
    std::string replaced;
  };
  const Case cases[] = {
      {"empty", "", true, ""},
      {"ASCII and multi-byte", "a\xc3\xa9\xf0\x9f\x98\x80", true, "a\xc3\xa9\xf0\x9f\x98\x80"},
      {"each invalid byte replaced",
       "a\xff"
       "b\xe2\x82",
       false,
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd\xef\xbf\xbd"},
      {"surrogate is three bad bytes", "\xed\xa0\x80", false,
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.in), c.valid);
    // out starts with x to check that AppendValidUtf8 appends rather than overwrites.
    std::string out = "x";
    AppendValidUtf8(out, c.in);
    EXPECT_EQ(out, "x" + c.replaced);
  }
}

}  // namespace
}  // namespace korvalo::text
