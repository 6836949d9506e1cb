#pragma once
// Errors travel as values: every fallible operation returns Result<T> or Status.
// Error::message is the complete user-facing text; code only guides the bridge.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace korvalo {

enum class ErrorCode { kInternal, kInvalidArgument, kNotFound, kBusy, kCancelled };

struct Error {
  std::string message;
  ErrorCode code = ErrorCode::kInternal;
};

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

// Returns an unexpected Error with the given message.
inline std::unexpected<Error> Fail(std::string message, ErrorCode code = ErrorCode::kInternal) {
  return std::unexpected(Error{std::move(message), code});
}

// Wraps cause as "prefix: cause" and keeps its code.
inline Error Wrap(std::string_view prefix, const Error& cause) {
  std::string m;
  m.reserve(prefix.size() + 2 + cause.message.size());
  m.append(prefix).append(": ").append(cause.message);
  return Error{std::move(m), cause.code};
}

inline std::unexpected<Error> FailWrapped(std::string_view prefix, const Error& cause) {
  return std::unexpected(Wrap(prefix, cause));
}

}  // namespace korvalo
