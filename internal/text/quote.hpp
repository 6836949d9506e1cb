#pragma once

#include <string>
#include <string_view>

namespace korvalo::text {

// Quotes s the way Go's %q does: double quotes; \" and \\; \a \b \f \n \r \t \v;
// other bytes below 0x20, 0x7F and invalid UTF-8 bytes as \xNN; non-printable
// code points as \uNNNN or \UNNNNNNNN; printable ones (letters, marks, numbers,
// punctuation, symbols and the ASCII space) unchanged.
std::string Quote(std::string_view s);

// Quote(s) when s has at most max_bytes bytes. Otherwise quotes only its first
// max_bytes bytes (fewer, so as not to split a UTF-8 sequence) and marks the
// cut after the closing quote with "..." and the full length, as in
// "abc"... (52428800 bytes). For echoing outside input in error texts.
std::string QuoteCut(std::string_view s, size_t max_bytes);

// How much outside text an error quotes before cutting it.
inline constexpr size_t kMaxQuoted = 200;

}  // namespace korvalo::text
