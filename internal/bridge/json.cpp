#include "internal/bridge/json.hpp"

#include "internal/text/utf8.hpp"

namespace korvalo::bridge {

void WriteText(JsonWriter& w, std::string_view s) {
  if (text::IsValidUtf8(s)) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return;
  }
  std::string clean;
  clean.reserve(s.size() + 8);
  text::AppendValidUtf8(clean, s);
  w.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

void WriteNullable(JsonWriter& w, const std::optional<std::string>& v) {
  w.StartObject();
  Key(w, "String");
  if (v) {
    WriteText(w, *v);
  } else {
    w.String("", 0);
  }
  Key(w, "Valid");
  w.Bool(v.has_value());
  w.EndObject();
}

}  // namespace korvalo::bridge
