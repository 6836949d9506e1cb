#pragma once
// UTF-8 decoding with the usual replacement rules: an invalid or truncated
// sequence, an overlong form or a surrogate decodes as one byte of kRuneError.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalo::text {

inline constexpr char32_t kRuneError = 0xFFFD;

struct Rune {
  char32_t value;  // kRuneError for an invalid byte
  size_t size;     // bytes consumed, at least 1 (0 only for empty input)
};

// Decodes the code point that starts s. For invalid input returns {kRuneError, 1}.
Rune DecodeRune(std::string_view s);

// Appends c encoded as UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void AppendRune(std::string& out, char32_t c);

// Returns true when every byte of s belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view s);

// Appends s to out with every invalid byte written as U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view s);

}  // namespace korvalo::text
