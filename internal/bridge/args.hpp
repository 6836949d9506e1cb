#pragma once
// One call's side of a bound operation: its positional arguments, decoded
// with TypeError messages that name the argument or key, and the failure it
// answers with.

#include <rapidjson/document.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "internal/error.hpp"

namespace korvalo::bridge {

inline constexpr std::string_view kTypeError = "TypeError";
inline constexpr std::string_view kReferenceError = "ReferenceError";
inline constexpr std::string_view kRuntimeError = "RuntimeError";

struct CallError {
  std::string kind;
  std::string message;
};
using CallStatus = std::expected<void, CallError>;
template <typename T>
using CallResult = std::expected<T, CallError>;

std::unexpected<CallError> TypeError(std::string message);
// An operation's failure: kind RuntimeError, message unchanged.
std::unexpected<CallError> RuntimeError(const Error& e);

// One key of an input object and where its value goes. A required text:
// absent or null → "". An optional text: absent or null → nullopt.
struct Field {
  std::string_view key;
  std::variant<std::string*, std::optional<std::string>*> target;
};

// The positional arguments of one call, with decoding that names the argument
// or key in its TypeError messages.
class Args {
 public:
  Args(std::string_view op, const rapidjson::Value& array) : op_(op), array_(array) {}

  // Fails unless exactly n arguments were given.
  CallStatus ExpectCount(size_t n) const;
  // Argument i (0-based) as a 64-bit integer. Only an integer literal within
  // the 64-bit range is one: a fraction, an exponent (1e3, 1e-400) or a
  // larger literal fails.
  CallResult<int64_t> Id(size_t i) const;
  // Argument i (0-based) as a text.
  CallResult<std::string> Text(size_t i) const;

  // Decodes argument i as an object into fields; unknown keys are ignored.
  CallStatus Object(size_t i, std::span<const Field> fields) const;

 private:
  std::string_view op_;
  const rapidjson::Value& array_;
};

}  // namespace korvalo::bridge
