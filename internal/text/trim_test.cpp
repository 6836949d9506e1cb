/*
 * Checks TrimSpace on ASCII and multi-byte white space at both ends, on characters that look blank
 * but lack the White_Space property, and on malformed bytes, which end the trim. It then checks
 * IsSpace on code points with and without the property.
 */
#include "internal/text/trim.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvalo::text {
namespace {

TEST(TrimSpaceTest, Cases) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  // In the invalid-byte case the leading space goes and \xa0 stops the trim; at the end \xc2 is a
  // lone lead byte, so the space before it stays. In the continuation case the last three bytes
  // form one space and are removed. Stepping back from \x80 then lands on x, and decoding there
  // yields one byte instead of two, so the trim stops.
  const Case cases[] = {
      {"empty", "", ""},
      {"only spaces", " \t ", ""},
      {"ASCII white space both ends", "\t\n\v\f\r a b \r\n", "a b"},
      {"inner space kept", "a  b", "a  b"},
      {"no-break and ideographic spaces",
       "\xc2\xa0"
       "a\xe3\x80\x80",
       "a"},
      {"NEL and line separator",
       "\xc2\x85"
       "a\xe2\x80\xa8",
       "a"},
      {"several multi-byte at the end", "a\xe2\x80\x83\xe3\x80\x80\xc2\xa0", "a"},
      {"zero-width space is not white space",
       "\xe2\x80\x8b"
       "a\xe2\x80\x8b",
       "\xe2\x80\x8b"
       "a\xe2\x80\x8b"},
      {"BOM is not white space",
       "\xef\xbb\xbf"
       "a",
       "\xef\xbb\xbf"
       "a"},
      {"Mongolian vowel separator is not white space",
       "\xe1\xa0\x8e"
       "a",
       "\xe1\xa0\x8e"
       "a"},
      {"file separator is not white space",
       "\x1c"
       "a\x1f",
       "\x1c"
       "a\x1f"},
      {"invalid byte stops the trim", " \xa0 a \xc2", "\xa0 a \xc2"},
      {"continuation bytes before a trailing space", "x\x80\xe3\x80\x80", "x\x80"},
      {"space after a lone lead byte", "a\xe3 ", "a\xe3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TrimSpace returns a view into c.in, which is compared while the case is still alive.
    EXPECT_EQ(TrimSpace(c.in), c.want);
  }
}

TEST(TrimSpaceTest, IsSpaceMatchesWhiteSpaceProperty) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00a0', U'\u1680',
                     U'\u2000', U'\u200a', U'\u2028', U'\u2029', U'\u202f', U'\u205f', U'\u3000'}) {
    // Printed as a number so a failure names the code point.
    EXPECT_TRUE(IsSpace(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'\0', U'\x1c', U'a', U'\u180e', U'\u200b', U'\ufeff', U'\ufffd'}) {
    EXPECT_FALSE(IsSpace(c)) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace korvalo::text
