#pragma once

#include <string>
#include <string_view>

namespace korvalo::text {

// Quotes s the way Go's %q does: double quotes; \" and \\; \a \b \f \n \r \t \v;
// other bytes below 0x20, 0x7F and invalid UTF-8 bytes as \xNN; non-printable
// code points as \uNNNN or \UNNNNNNNN; printable ones (letters, marks, numbers,
// punctuation, symbols and the ASCII space) unchanged.
std::string Quote(std::string_view s);

}  // namespace korvalo::text
