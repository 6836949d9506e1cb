#include "internal/bridge/registry.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "internal/bridge/parse.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::bridge {
namespace {

std::string_view TypeName(const rapidjson::Value& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      return "boolean";
    case rapidjson::kObjectType:
      return "object";
    case rapidjson::kArrayType:
      return "array";
    case rapidjson::kStringType:
      return "string";
    case rapidjson::kNumberType:
      return "number";
  }
  return "value";
}

// Outside text quoted in an error is cut after this many bytes.
constexpr size_t kMaxQuoted = 200;

std::string Ordinal(size_t i) { return fmt::format("argument {}", i + 1); }

}  // namespace

std::unexpected<CallError> TypeError(std::string message) {
  return std::unexpected(CallError{std::string(kTypeError), std::move(message)});
}

std::unexpected<CallError> RuntimeError(const Error& e) {
  return std::unexpected(CallError{std::string(kRuntimeError), e.message});
}

CallStatus Args::ExpectCount(size_t n) const {
  if (array_.Size() != n) {
    return TypeError(
        fmt::format("{} takes {} argument{}, got {}", op_, n, n == 1 ? "" : "s", array_.Size()));
  }
  return {};
}

CallResult<int64_t> Args::Id(size_t i) const {
  const auto& v = array_[static_cast<rapidjson::SizeType>(i)];
  // The reader keeps an integer literal that fits 64 bits as an integer; a
  // fraction, an exponent or a larger literal becomes a double, which would
  // round to some other row's id.
  if (v.IsInt64()) return v.GetInt64();
  if (v.IsNumber()) {
    return TypeError(fmt::format("{} of {} must be an integer id, got a number that is not one",
                                 Ordinal(i), op_));
  }
  return TypeError(
      fmt::format("{} of {} must be an integer id, got {}", Ordinal(i), op_, TypeName(v)));
}

CallStatus Args::Object(size_t i, std::span<const Field> fields) const {
  const auto& v = array_[static_cast<rapidjson::SizeType>(i)];
  if (!v.IsObject()) {
    return TypeError(
        fmt::format("{} of {} must be an object, got {}", Ordinal(i), op_, TypeName(v)));
  }
  for (const Field& f : fields) {
    std::visit([](auto* t) { *t = std::remove_reference_t<decltype(*t)>{}; }, f.target);
  }
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    std::string_view key(it->name.GetString(), it->name.GetStringLength());
    auto field =
        std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == key; });
    if (field == fields.end()) continue;
    const auto& val = it->value;
    if (val.IsNull()) continue;
    if (!val.IsString()) {
      return TypeError(fmt::format("{} of {}: key {} must be a string or null, got {}", Ordinal(i),
                                   op_, text::QuoteCut(key, kMaxQuoted), TypeName(val)));
    }
    std::visit([&](auto* t) { *t = std::string(val.GetString(), val.GetStringLength()); },
               field->target);
  }
  return {};
}

void Registry::Register(std::string name, Operation op) {
  ops_[std::move(name)].op = std::move(op);
}

std::string ErrorBody(std::string_view kind, std::string_view message) {
  BodyBuffer buf(kind.size() + message.size() + 32);
  JsonWriter w(buf);
  w.StartObject();
  Key(w, "kind");
  WriteText(w, kind);
  Key(w, "message");
  WriteText(w, message);
  w.EndObject();
  return buf.Take();
}

Response TooLargeResponse() {
  return Response{400, ErrorBody(kTypeError, fmt::format("invalid request body: larger than {} MiB",
                                                         kMaxRequestBody >> 20))};
}

Response Registry::Handle(std::string_view request_body) const {
  auto type_error = [](std::string msg) { return Response{400, ErrorBody(kTypeError, msg)}; };
  if (request_body.size() > kMaxRequestBody) return TooLargeResponse();
  rapidjson::Document doc;
  if (auto parsed = ParseJson(request_body, doc); !parsed) {
    return type_error("invalid request body: " + parsed.error());
  }
  if (!doc.IsObject()) return type_error("invalid request body: expected an object");
  auto name_it = doc.FindMember("name");
  if (name_it == doc.MemberEnd() || !name_it->value.IsString()) {
    return type_error("invalid request body: \"name\" must be a string");
  }
  std::string_view name(name_it->value.GetString(), name_it->value.GetStringLength());
  static const rapidjson::Value kNoArgs(rapidjson::kArrayType);
  const rapidjson::Value* args = &kNoArgs;
  if (auto a = doc.FindMember("args"); a != doc.MemberEnd() && !a->value.IsNull()) {
    if (!a->value.IsArray()) return type_error("invalid request body: \"args\" must be an array");
    args = &a->value;
  }
  auto op = ops_.find(std::string(name));
  if (op == ops_.end()) {
    return Response{404, ErrorBody(kReferenceError, fmt::format("unknown operation {}",
                                                                text::QuoteCut(name, kMaxQuoted)))};
  }
  if (fail_hook_) {
    if (auto msg = fail_hook_(name)) return Response{500, ErrorBody(kRuntimeError, *msg)};
  }
  std::string_view short_name = name.substr(name.rfind('.') + 1);
  const Bound& bound = op->second;
  const size_t last = bound.last_size.load(std::memory_order_relaxed);
  // A little room over the last size: a list that grew by a few rows still
  // fits, and so does the writer's reserve for the longest text.
  BodyBuffer buf(last == 0 ? 0 : last + last / 16 + 4096);
  JsonWriter w(buf);
  auto r = bound.op(Args(short_name, *args), w);
  if (!r) {
    int status = r.error().kind == kTypeError ? 400 : 500;
    return Response{status, ErrorBody(r.error().kind, r.error().message)};
  }
  if (!w.IsComplete()) return Response{200, "null"};
  bound.last_size.store(buf.size(), std::memory_order_relaxed);
  return Response{200, buf.Take()};
}

}  // namespace korvalo::bridge
