/*
 * Decodes one call's positional JSON arguments into typed values. Each failure becomes a TypeError
 * whose message names the operation and the 1-based argument, and for objects the key too. The
 * accessors index array_ without checking i, so they rely on ExpectCount having passed first, as
 * the binder's handler does.
 */
#include "internal/bridge/args.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>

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
  // Reached only if GetType returns something outside the listed enumerators.
  return "value";
}

// 0-based index to the wording in messages: i = 0 gives "argument 1".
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
  // Catches numbers such as 1.5, 1e3 or 2^64, which are not Int64, so the message says why instead
  // of just "got number".
  if (v.IsNumber()) {
    return TypeError(fmt::format("{} of {} must be an integer id, got a number that is not one",
                                 Ordinal(i), op_));
  }
  return TypeError(
      fmt::format("{} of {} must be an integer id, got {}", Ordinal(i), op_, TypeName(v)));
}

CallResult<std::string> Args::Text(size_t i) const {
  const auto& v = array_[static_cast<rapidjson::SizeType>(i)];
  if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
  return TypeError(fmt::format("{} of {} must be a string, got {}", Ordinal(i), op_, TypeName(v)));
}

CallStatus Args::Object(size_t i, std::span<const Field> fields) const {
  const auto& v = array_[static_cast<rapidjson::SizeType>(i)];
  if (!v.IsObject()) {
    return TypeError(
        fmt::format("{} of {} must be an object, got {}", Ordinal(i), op_, TypeName(v)));
  }
  // Every target is reset first, so a key left out gets "" (required) or nullopt (optional) rather
  // than a stale value.
  for (const Field& f : fields) {
    std::visit([](auto* t) { *t = std::remove_reference_t<decltype(*t)>{}; }, f.target);
  }
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    std::string_view key(it->name.GetString(), it->name.GetStringLength());
    // Linear search per member. Unmatched keys are skipped. A repeated key overwrites the earlier
    // value.
    auto field =
        std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == key; });
    if (field == fields.end()) continue;
    const auto& val = it->value;
    if (val.IsNull()) continue;
    if (!val.IsString()) {
      // The caller's key is quoted and cut to text::kMaxQuoted, so a long key cannot bloat the
      // message.
      return TypeError(fmt::format("{} of {}: key {} must be a string or null, got {}", Ordinal(i),
                                   op_, text::QuoteCut(key, text::kMaxQuoted), TypeName(val)));
    }
    // One assignment serves both alternatives: a string* takes the text, and an optional* becomes
    // engaged with it.
    std::visit([&](auto* t) { *t = std::string(val.GetString(), val.GetStringLength()); },
               field->target);
  }
  return {};
}

}  // namespace korvalo::bridge
