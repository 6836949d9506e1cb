#include "internal/bridge/json.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "internal/text/utf8.hpp"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace korvalo::bridge {

namespace {

// A large body is written once, front to back, into memory not yet touched:
// asking for huge pages there makes filling tens of MB take dozens of page
// faults instead of thousands. Only advice; where it is refused nothing
// changes.
void AdviseHugePages([[maybe_unused]] char* p, [[maybe_unused]] size_t n) {
#ifdef __linux__
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (n < 4 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHuge - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

BodyBuffer::BodyBuffer(size_t capacity_hint) {
  s_.resize_and_overwrite(capacity_hint, [](char*, size_t n) { return n; });
  cur_ = s_.data();
  end_ = cur_ + s_.size();
  AdviseHugePages(cur_, s_.size());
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

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The high bit of each byte of x that is not plain ASCII for JSON: a control
// character, '"', '\\' or a byte of 0x80 and above. A flag above the lowest
// one may be false (a borrow), so only the lowest is to be trusted.
constexpr uint64_t SpecialBytes(uint64_t x) {
  const uint64_t q = x ^ (kOnes * '"');
  const uint64_t b = x ^ (kOnes * '\\');
  return (x | ((x - kOnes * 0x20) & ~x) | ((q - kOnes) & ~q) | ((b - kOnes) & ~b)) & kHigh;
}

constexpr bool IsSpecial(unsigned char c) { return c >= 0x80 || c < 0x20 || c == '"' || c == '\\'; }

// The offset in s of its first byte that is not plain ASCII for JSON, or
// s.size(). Looks at eight bytes at a time on little-endian machines.
size_t FirstSpecial(std::string_view s) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t x;
      std::memcpy(&x, s.data() + i, 8);
      if (const uint64_t m = SpecialBytes(x); m != 0) {
        return i + static_cast<size_t>(std::countr_zero(m) / 8);
      }
    }
  }
  while (i < s.size() && !IsSpecial(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

}  // namespace

void JsonWriter::EscapedString(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Prefix(rapidjson::kStringType);
  // Worst case: every byte a \u00XX escape (an invalid byte's U+FFFD is 3).
  os_->Reserve(s.size() * 6 + 2);
  os_->PutUnsafe('"');
  while (!s.empty()) {
    const size_t run = FirstSpecial(s);
    os_->CopyUnsafe(s.data(), run);
    s.remove_prefix(run);
    if (s.empty()) break;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c >= 0x80) {
      const text::Rune r = text::DecodeRune(s);
      if (r.value == text::kRuneError && r.size == 1) {
        os_->CopyUnsafe("\xef\xbf\xbd", 3);
      } else {
        os_->CopyUnsafe(s.data(), r.size);
      }
      s.remove_prefix(r.size);
      continue;
    }
    os_->PutUnsafe('\\');
    switch (c) {
      case '"':
        os_->PutUnsafe('"');
        break;
      case '\\':
        os_->PutUnsafe('\\');
        break;
      case '\b':
        os_->PutUnsafe('b');
        break;
      case '\t':
        os_->PutUnsafe('t');
        break;
      case '\n':
        os_->PutUnsafe('n');
        break;
      case '\f':
        os_->PutUnsafe('f');
        break;
      case '\r':
        os_->PutUnsafe('r');
        break;
      default:
        os_->CopyUnsafe("u00", 3);
        os_->PutUnsafe(kHex[c >> 4]);
        os_->PutUnsafe(kHex[c & 0xF]);
    }
    s.remove_prefix(1);
  }
  os_->PutUnsafe('"');
  EndValue(true);
}

void WriteText(JsonWriter& w, std::string_view s) {
  if (FirstSpecial(s) == s.size()) {
    w.PlainString(s);
  } else {
    w.EscapedString(s);
  }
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
