/*
 * Unicode white-space test and trimming of UTF-8 views, returning a subview without copying.
 */
#include "internal/text/trim.hpp"

#include <unicode/uchar.h>

#include "internal/text/utf8.hpp"

namespace korvalo::text {

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string_view TrimSpace(std::string_view s) {
  // Leading: decode forward.
  size_t start = 0;
  while (start < s.size()) {
    Rune r = DecodeRune(s.substr(start));
    // An invalid byte is not white space and ends the leading trim.
    if (r.value == kRuneError && r.size == 1) break;
    if (!IsSpace(r.value)) break;
    start += r.size;
  }
  // Trailing: step back to the start of each code point.
  size_t end = s.size();
  while (end > start) {
    // b steps back over at most three continuation bytes and never below start. If the decoded
    // size does not equal end - b, the tail is malformed and trimming stops.
    size_t b = end - 1;
    while (b > start && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80 && end - b < 4) --b;
    Rune r = DecodeRune(s.substr(b, end - b));
    if (r.size != end - b || (r.value == kRuneError && r.size == 1) || !IsSpace(r.value)) break;
    end = b;
  }
  return s.substr(start, end - start);
}

}  // namespace korvalo::text
