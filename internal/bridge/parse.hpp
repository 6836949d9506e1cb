#pragma once
// Bounded parsing of JSON that comes from outside the process: bridge
// request bodies, the instance socket's hand-over lines, the dev server's
// test endpoints.

#include <rapidjson/document.h>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace korvalo::bridge {

// Arrays and objects nested deeper than this are refused. No message of
// ours nests deeper than 3 (body object, "args" array, input object).
inline constexpr size_t kMaxJsonDepth = 64;

struct ParseOptions {
  size_t max_depth = kMaxJsonDepth;
  // When false, strings keep whatever bytes they hold (command-line
  // arguments need not be UTF-8).
  bool require_utf8 = true;
};

// Parses text into doc without recursion, so no input can exhaust the stack,
// refusing nesting past max_depth before it is built. The whole text must be
// one JSON value with only white space around it (no byte-order mark, no
// bytes after a NUL); with require_utf8 no string may decode to an unpaired
// surrogate either. On failure returns a
// reason such as "Invalid value. (at byte 0)" or "nested deeper than 64
// levels (at byte 64)"; doc is then left unspecified.
std::expected<void, std::string> ParseJson(std::string_view text, rapidjson::Document& doc,
                                           ParseOptions options = {});

}  // namespace korvalo::bridge
