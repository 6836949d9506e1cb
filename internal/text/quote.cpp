#include "internal/text/quote.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "internal/text/utf8.hpp"

namespace korvalo::text {
namespace {

// Printable: a letter, mark, number, punctuation or symbol, or the ASCII space.
bool IsPrint(char32_t c) {
  // In ASCII only space through tilde are printable; C0 controls and DEL are not.
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  // Any category not listed, such as space separators, controls, format, private use or
  // unassigned, falls to default and is escaped.
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  // Two bytes for the quotes; escapes grow the string further.
  out.reserve(s.size() + 2);
  out.push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    Rune r = DecodeRune(s.substr(i));
    // A correctly encoded U+FFFD decodes with size 3, so only size 1 marks an invalid byte, and a
    // literal replacement character is kept as printable.
    if (r.value == kRuneError && r.size == 1) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(s[i]));
      i += 1;
      continue;
    }
    char32_t c = r.value;
    i += r.size;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (IsPrint(c)) {
      AppendRune(out, c);
    } else {
      switch (c) {
        case '\a':
          out += "\\a";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\v':
          out += "\\v";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned>(c));
          } else if (c < 0x10000) {
            // Four digits reach U+FFFF; above that eight are used, as in \U000e0001.
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
          } else {
            out += fmt::format("\\U{:08x}", static_cast<unsigned>(c));
          }
      }
    }
  }
  out.push_back('"');
  return out;
}

std::string QuoteCut(std::string_view s, size_t max_bytes) {
  if (s.size() <= max_bytes) return Quote(s);
  // s[cut] is the first byte left out. If it is a continuation byte, the kept prefix would end
  // inside a sequence, so cut steps back at most three times. With a limit of 4, "abc" plus a
  // four-byte character has a continuation byte at index 4, so cut becomes 3.
  size_t cut = max_bytes;
  // Back off over continuation bytes so the last character is not split.
  for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; ++i) {
    --cut;
  }
  // The length shown is that of the whole input, not of the quoted prefix.
  return fmt::format("{}... ({} bytes)", Quote(s.substr(0, cut)), s.size());
}

}  // namespace korvalo::text
