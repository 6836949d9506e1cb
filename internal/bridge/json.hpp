#pragma once
// JSON output helpers shared by the handlers' codecs.

#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace korvalo::bridge {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Writes s as a JSON string; invalid UTF-8 bytes are written as U+FFFD so the
// result is always valid JSON.
void WriteText(JsonWriter& w, std::string_view s);

// Writes an optional text column as {"String": "...", "Valid": true|false}.
void WriteNullable(JsonWriter& w, const std::optional<std::string>& v);

// Writes a key (ASCII literal).
inline void Key(JsonWriter& w, std::string_view k) {
  w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
}

}  // namespace korvalo::bridge
