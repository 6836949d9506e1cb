#include "internal/bridge/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvalo::bridge {
namespace {

// RapidJSON's own writer, byte by byte: the bytes WriteText must produce for
// valid UTF-8. (Not over its StringBuffer: with RAPIDJSON_SSE2 that one's
// scan lets 0x1A..0x1F through unescaped.)
std::string Reference(std::string_view s) {
  BodyBuffer buf;
  rapidjson::Writer<BodyBuffer> w(buf);
  w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
  return buf.Take();
}

std::string Ours(std::string_view s) {
  BodyBuffer buf;
  JsonWriter w(buf);
  WriteText(w, s);
  return buf.Take();
}

// Text with nothing to escape is copied eight bytes at a time: a byte that
// needs escaping (or is not ASCII) must be caught in every position of a word
// and in the tail, never copied as it is.
TEST(JsonTest, TextMatchesTheWritersEscapingAtEveryPosition) {
  struct Case {
    const char* name;
    std::string odd;
  };
  const Case cases[] = {
      {"quote", "\""},
      {"backslash", "\\"},
      {"newline", "\n"},
      {"unit separator", "\x1f"},
      {"NUL", std::string(1, '\0')},
      {"DEL", "\x7f"},
      {"space", " "},
      {"e acute", "\xc3\xa9"},
      {"euro", "\xe2\x82\xac"},
      {"emoji", "\xf0\x9f\x99\x82"},
      // Several in a row, as notes hold them: each must be seen after the last.
      {"cluster", "\"\n\t\xc3\xa9\\\x01,\"\r\xe2\x80\x9c"},
  };
  for (const Case& c : cases) {
    for (size_t len : {0, 1, 7, 8, 9, 16, 23}) {
      for (size_t pos = 0; pos <= len; ++pos) {
        std::string s(len, 'a');
        s.insert(pos, c.odd);
        SCOPED_TRACE(::testing::Message() << c.name << " at " << pos << " of " << len);
        EXPECT_EQ(Ours(s), Reference(s));
      }
    }
  }
}

// Also deep inside a long text, where a vectorised scan would look.
TEST(JsonTest, EveryControlCharacterIsEscaped) {
  const std::string pad(40, 'a');
  EXPECT_EQ(Ours(pad + "\x1a\x1f\x01" + pad), "\"" + pad + R"(\u001A\u001F\u0001)" + pad + "\"");
}

TEST(JsonTest, InvalidUtf8BecomesReplacementCharacter) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"abcdefgh\xff"
       "ijklmnop\"q",
       "\"abcdefgh\xef\xbf\xbdijklmnop\\\"q\""},
      // Next to escapes, a truncated sequence at the end, a lone continuation
      // byte, and U+FFFD itself (kept as it is).
      {"a\xff\"\n\xc3", "\"a\xef\xbf\xbd\\\"\\n\xef\xbf\xbd\""},
      {"\x80\t\xef\xbf\xbd", "\"\xef\xbf\xbd\\t\xef\xbf\xbd\""},
      {"\xed\xa0\x80x", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Ours(c.in), c.out) << c.in;
}

// A buffer that starts too small grows and keeps what was written.
TEST(JsonTest, BodyBufferGrowsFromAnyHint) {
  for (size_t hint : {0, 1, 100}) {
    SCOPED_TRACE(hint);
    BodyBuffer buf(hint);
    JsonWriter w(buf);
    std::string expected = "[";
    w.StartArray();
    for (int i = 0; i < 2000; ++i) {
      const std::string s =
          "row " + std::to_string(i) + std::string(static_cast<size_t>(i % 50), 'x');
      WriteText(w, s);
      expected += (i ? ",\"" : "\"") + s + "\"";
    }
    w.EndArray();
    expected += "]";
    EXPECT_EQ(buf.size(), expected.size());
    EXPECT_EQ(buf.Take(), expected);
    EXPECT_EQ(buf.size(), 0u);
  }
}

}  // namespace
}  // namespace korvalo::bridge
