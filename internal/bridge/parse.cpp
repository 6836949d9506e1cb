#include "internal/bridge/parse.hpp"

#include <fmt/format.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "internal/text/utf8.hpp"

namespace korvalo::bridge {
namespace {

using rapidjson::SizeType;

// Forwards SAX events to the document being built, stopping the reader as
// soon as an array or object would open past the depth limit, or, when
// strings must be UTF-8, at a string that is not: the reader refuses a lone
// high surrogate escape but turns a lone low one ("\udc00") into the bytes of
// a surrogate, which are not UTF-8.
class DepthLimit {
 public:
  DepthLimit(rapidjson::Document& doc, size_t max_depth, bool require_utf8)
      : doc_(doc), max_depth_(max_depth), require_utf8_(require_utf8) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned i) { return doc_.Uint(i); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t i) { return doc_.Uint64(i); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  bool String(const char* s, SizeType n, bool copy) {
    return Utf8(s, n) && doc_.String(s, n, copy);
  }
  bool Key(const char* s, SizeType n, bool copy) { return Utf8(s, n) && doc_.Key(s, n, copy); }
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
  bool bad_surrogate() const { return bad_surrogate_; }

 private:
  bool Utf8(const char* s, SizeType n) {
    if (require_utf8_ && !text::IsValidUtf8(std::string_view(s, n))) bad_surrogate_ = true;
    return !bad_surrogate_;
  }

  bool Open() {
    if (++depth_ > max_depth_) too_deep_ = true;
    return !too_deep_;
  }

  rapidjson::Document& doc_;
  size_t max_depth_;
  bool require_utf8_;
  size_t depth_ = 0;
  bool too_deep_ = false;
  bool bad_surrogate_ = false;
};

}  // namespace

std::expected<void, std::string> ParseJson(std::string_view text, rapidjson::Document& doc,
                                           ParseOptions options) {
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag;
  // The bytes as they are: no byte-order mark is skipped, whole or partial.
  rapidjson::MemoryStream in(text.data(), text.size());
  rapidjson::Reader reader;
  DepthLimit limit(doc, options.max_depth, options.require_utf8);
  rapidjson::ParseResult result;
  auto generate = [&](rapidjson::Document&) {
    result = options.require_utf8
                 ? reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(in, limit)
                 : reader.Parse<kFlags>(in, limit);
    return !result.IsError();
  };
  doc.Populate(generate);
  if (!result.IsError()) {
    // The stream reads a NUL byte as the end of the input, so the reader may
    // have stopped short of the end of the text: anything left is refused.
    if (in.Tell() == text.size()) return {};
    return std::unexpected(fmt::format(
        "{} (at byte {})",
        rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular), in.Tell()));
  }
  if (limit.bad_surrogate()) {
    return std::unexpected(fmt::format(
        "{} (at byte {})",
        rapidjson::GetParseError_En(rapidjson::kParseErrorStringUnicodeSurrogateInvalid),
        result.Offset()));
  }
  if (limit.too_deep()) {
    // The reader stops at the bracket that went too deep.
    return std::unexpected(fmt::format("nested deeper than {} levels (at byte {})",
                                       options.max_depth, result.Offset()));
  }
  return std::unexpected(
      fmt::format("{} (at byte {})", rapidjson::GetParseError_En(result.Code()), result.Offset()));
}

}  // namespace korvalo::bridge
