#pragma once

#include <string_view>

namespace korvalo::text {

// True when c has the Unicode White_Space property.
bool IsSpace(char32_t c);

// Returns s without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);

}  // namespace korvalo::text
