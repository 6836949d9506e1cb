#pragma once
// The one-line message a later launch hands to the running instance, the
// same on every system: {"cwd": string, "argv": [string, ...]} and '\n'.

#include <string>
#include <string_view>

#include "internal/error.hpp"
#include "internal/shell/instance.hpp"

namespace korvalo::shell {

// The launch as one JSON line, '\n' included.
std::string EncodeLaunch(const Launch& launch);

// The launch of one line without its '\n'. Fails with the reason for any
// other shape, invalid JSON or nesting past the bridge's limit.
Result<Launch> DecodeLaunch(std::string_view line);

}  // namespace korvalo::shell
