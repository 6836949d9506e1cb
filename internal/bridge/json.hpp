#pragma once
// JSON output helpers shared by the handlers' codecs.

#include <rapidjson/writer.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace korvalo::bridge {

// An output stream for RapidJSON's Writer that writes straight into a
// std::string, so a finished body is handed on without a copy. Grows by
// doubling; a capacity hint (a list's previous size) makes one allocation
// enough. Not thread-safe.
class BodyBuffer {
 public:
  using Ch = char;

  explicit BodyBuffer(size_t capacity_hint = 0);
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;

  void Put(char c) {
    Reserve(1);
    *cur_++ = c;
  }
  void Flush() {}
  // Makes room for n more bytes, so that n PutUnsafe calls may follow.
  void Reserve(size_t n) {
    if (static_cast<size_t>(end_ - cur_) < n) Grow(n);
  }
  void PutUnsafe(char c) { *cur_++ = c; }
  // Writes n bytes. REQUIRES: Reserve(n) before.
  void CopyUnsafe(const char* p, size_t n) {
    std::memcpy(cur_, p, n);
    cur_ += n;
  }
  // Writes "s" (with the quotes). REQUIRES: Reserve(s.size() + 2) before.
  void Append(std::string_view s) {
    *cur_++ = '"';
    std::memcpy(cur_, s.data(), s.size());
    cur_ += s.size();
    *cur_++ = '"';
  }

  size_t size() const { return static_cast<size_t>(cur_ - s_.data()); }
  // The bytes written; leaves the buffer empty.
  std::string Take();

 private:
  void Grow(size_t n);

  std::string s_;  // its size is the capacity; [data, cur_) is written
  char* cur_;
  char* end_;
};

// Found by RapidJSON's Writer through argument-dependent lookup: reserve once
// per value, then write without checks, as it does for its own StringBuffer.
inline void PutReserve(BodyBuffer& b, size_t n) { b.Reserve(n); }
inline void PutUnsafe(BodyBuffer& b, char c) { b.PutUnsafe(c); }

// RapidJSON's Writer over a BodyBuffer, plus a copy path for text that needs
// no escaping: most stored text, and every key.
class JsonWriter : public rapidjson::Writer<BodyBuffer> {
 public:
  using Writer::Writer;

  // Writes s as a JSON string (or key) byte for byte between quotes.
  // REQUIRES: s is valid UTF-8 with no control character, '"' or '\\'.
  void PlainString(std::string_view s) {
    Prefix(rapidjson::kStringType);
    os_->Reserve(s.size() + 2);
    os_->Append(s);
    EndValue(true);
  }

  // Writes s as a JSON string with the escapes RapidJSON's Writer makes
  // ('"', '\\', \b \t \n \f \r, \u00XX for other control characters; other
  // bytes as they are) and every invalid UTF-8 byte as U+FFFD. Copies the
  // runs between such bytes whole, so text with a few quotes or line breaks
  // costs about what plain text does.
  void EscapedString(std::string_view s);
};

// Writes s as a JSON string; invalid UTF-8 bytes are written as U+FFFD so the
// result is always valid JSON.
void WriteText(JsonWriter& w, std::string_view s);

// Writes an optional text column as {"String": "...", "Valid": true|false}.
void WriteNullable(JsonWriter& w, const std::optional<std::string_view>& v);
void WriteNullable(JsonWriter& w, const std::optional<std::string>& v);

// Writes a key. REQUIRES: an ASCII literal with nothing to escape.
inline void Key(JsonWriter& w, std::string_view k) { w.PlainString(k); }

}  // namespace korvalo::bridge
