#pragma once
// Which addresses may leave the program for the user's browser.

#include <string_view>

#include "internal/error.hpp"

namespace korvalo::shell {

// Succeeds for an absolute http or https address with a host (scheme letters
// in any case) and no white space or control characters. Anything else fails
// with "only http and https addresses can be opened: <url>" (or "no address
// to open" when url is empty).
Status CheckExternalUrl(std::string_view url);

}  // namespace korvalo::shell
