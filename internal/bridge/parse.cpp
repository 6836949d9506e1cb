#include "internal/bridge/parse.hpp"

#include <fmt/format.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace korvalo::bridge {
namespace {

using rapidjson::SizeType;

// Forwards SAX events to the document being built, stopping the reader as
// soon as an array or object would open past the depth limit.
class DepthLimit {
 public:
  DepthLimit(rapidjson::Document& doc, size_t max_depth) : doc_(doc), max_depth_(max_depth) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned i) { return doc_.Uint(i); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t i) { return doc_.Uint64(i); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  bool String(const char* s, SizeType n, bool copy) { return doc_.String(s, n, copy); }
  bool Key(const char* s, SizeType n, bool copy) { return doc_.Key(s, n, copy); }
  bool StartObject() { return Open() && doc_.StartObject(); }
  bool EndObject(SizeType members) {
    --depth_;
    return doc_.EndObject(members);
  }
  bool StartArray() { return Open() && doc_.StartArray(); }
  bool EndArray(SizeType elements) {
    --depth_;
    return doc_.EndArray(elements);
  }

  bool too_deep() const { return too_deep_; }

 private:
  bool Open() {
    if (++depth_ > max_depth_) too_deep_ = true;
    return !too_deep_;
  }

  rapidjson::Document& doc_;
  size_t max_depth_;
  size_t depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

std::expected<void, std::string> ParseJson(std::string_view text, rapidjson::Document& doc,
                                           ParseOptions options) {
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag;
  rapidjson::MemoryStream bytes(text.data(), text.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  rapidjson::Reader reader;
  DepthLimit limit(doc, options.max_depth);
  rapidjson::ParseResult result;
  auto generate = [&](rapidjson::Document&) {
    result = options.require_utf8
                 ? reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(in, limit)
                 : reader.Parse<kFlags>(in, limit);
    return !result.IsError();
  };
  doc.Populate(generate);
  if (!result.IsError()) return {};
  if (limit.too_deep()) {
    // The reader stops at the bracket that went too deep.
    return std::unexpected(fmt::format("nested deeper than {} levels (at byte {})",
                                       options.max_depth, result.Offset()));
  }
  return std::unexpected(
      fmt::format("{} (at byte {})", rapidjson::GetParseError_En(result.Code()), result.Offset()));
}

}  // namespace korvalo::bridge
