#include "internal/bridge/json.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "internal/text/utf8.hpp"

namespace korvalo::bridge {

BodyBuffer::BodyBuffer(size_t capacity_hint) {
  s_.resize_and_overwrite(capacity_hint, [](char*, size_t n) { return n; });
  cur_ = s_.data();
  end_ = cur_ + s_.size();
}

void BodyBuffer::Grow(size_t n) {
  const size_t used = size();
  const size_t want = std::max({s_.size() * 2, used + n, size_t{256}});
  // Keeps the written bytes; the rest is left unset until written.
  s_.resize_and_overwrite(want, [](char*, size_t k) { return k; });
  cur_ = s_.data() + used;
  end_ = s_.data() + s_.size();
}

std::string BodyBuffer::Take() {
  s_.resize(size());
  std::string out = std::move(s_);
  s_.clear();
  cur_ = end_ = s_.data();
  return out;
}

namespace {

// True when every byte of s is ASCII with nothing for JSON to escape (no
// control character, '"' or '\\'): then s is written as it is. Looks at
// eight bytes at a time; a false answer only sends s the slower way.
bool IsPlainAscii(std::string_view s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const char* p = s.data();
  size_t n = s.size();
  uint64_t bad = 0;
  while (n >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    // High bit set; a byte below 0x20; a byte equal to '"' or '\\'.
    const uint64_t q = x ^ (kOnes * '"');
    const uint64_t b = x ^ (kOnes * '\\');
    bad |= x | ((x - kOnes * 0x20) & ~x) | ((q - kOnes) & ~q) | ((b - kOnes) & ~b);
    p += 8;
    n -= 8;
  }
  for (; n > 0; ++p, --n) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') return false;
  }
  return (bad & kHigh) == 0;
}

}  // namespace

void WriteText(JsonWriter& w, std::string_view s) {
  if (IsPlainAscii(s)) {
    w.PlainString(s);
    return;
  }
  if (text::IsValidUtf8(s)) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return;
  }
  std::string clean;
  clean.reserve(s.size() + 8);
  text::AppendValidUtf8(clean, s);
  w.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

void WriteNullable(JsonWriter& w, const std::optional<std::string_view>& v) {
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

void WriteNullable(JsonWriter& w, const std::optional<std::string>& v) {
  WriteNullable(w, v ? std::optional<std::string_view>(*v) : std::nullopt);
}

}  // namespace korvalo::bridge
