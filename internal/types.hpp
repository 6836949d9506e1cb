#pragma once
// Types shared by the record backends.

#include <optional>
#include <string>

namespace korvalo {

// An optional text column: nullopt is SQL NULL. In JSON it is
// {"String": "...", "Valid": true|false}.
using NullableText = std::optional<std::string>;

// An optional input value: nullopt when the key was absent or null.
using OptionalInput = std::optional<std::string>;

// A present input value (an empty one included) becomes a present column
// holding exactly that text; an absent one becomes NULL.
inline NullableText toNullString(const OptionalInput& v) { return v; }

}  // namespace korvalo
