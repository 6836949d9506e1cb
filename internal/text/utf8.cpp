/*
 * Hand-written UTF-8 decoding and encoding. DecodeRune reads one code point and reports invalid
 * input as one byte of kRuneError. IsValidUtf8 and AppendValidUtf8 walk a string with it after
 * skipping ASCII runs; the first rejects an invalid byte and the second replaces each one with an
 * encoded U+FFFD. AppendRune encodes a code point and substitutes U+FFFD for values with no UTF-8
 * form.
 */
#include "internal/text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace korvalo::text {

Rune DecodeRune(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  size_t need;
  char32_t cp;
  char32_t min;
  // Lead bytes C0 and C1 can only start overlong two-byte forms, and F5 and above would exceed
  // U+10FFFF, so both fall to the else branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kRuneError, 1};
  }
  // A truncated sequence consumes only its lead byte, so the bytes after it are decoded afresh.
  if (s.size() < need + 1) return {kRuneError, 1};
  for (size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return {kRuneError, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: E0 80 80 gives 0, below 0x800. Surrogates are rejected because
  // UTF-8 cannot encode them.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kRuneError, 1};
  return {cp, need + 1};
}

void AppendRune(std::string& out, char32_t c) {
  // A surrogate or a value past U+10FFFF has no UTF-8 form.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kRuneError;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // c is below 0x800 here, so c >> 6 fits the five free bits of the lead byte.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // c is at most 0x10FFFF, so c >> 18 is at most 4 and the lead byte at most F4.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Skip ASCII eight bytes at a time: stored text is mostly ASCII, and
    // every listed text passes through here.
    while (i + 8 <= s.size()) {
      uint64_t word;
      // memcpy loads eight bytes without an alignment requirement; the mask tests every byte's
      // high bit whatever the byte order.
      std::memcpy(&word, s.data() + i, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Rune r = DecodeRune(s.substr(i));
    if (r.value == kRuneError && r.size == 1) return false;
    i += r.size;
  }
  return true;
}

void AppendValidUtf8(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Copy runs of ASCII in one go: stored text is mostly ASCII.
    size_t j = i;
    while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x80) ++j;
    out.append(s.data() + i, j - i);
    i = j;
    if (i >= s.size()) break;
    Rune r = DecodeRune(s.substr(i));
    // Each invalid byte is replaced on its own, so a surrogate's three bytes become three U+FFFD.
    if (r.value == kRuneError && r.size == 1) {
      AppendRune(out, kRuneError);
    } else {
      out.append(s.data() + i, r.size);
    }
    i += r.size;
  }
}

}  // namespace korvalo::text
