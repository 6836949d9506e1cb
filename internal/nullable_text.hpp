#pragma once
// The optional text of a record field, shared by the record backends.

#include <optional>
#include <string>
#include <string_view>

namespace korvalo {

// An optional text: nullopt is SQL NULL in a record and an absent or null key
// in an input. In JSON records it is {"String": "...", "Valid": true|false}.
using NullableText = std::optional<std::string>;
// The same as a view into text owned elsewhere (a row of a stepping statement).
using NullableTextView = std::optional<std::string_view>;

}  // namespace korvalo
