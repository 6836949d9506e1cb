#pragma once
// Errors travel as values: every fallible operation returns Result<T> or Status.
// Error::message is the complete user-facing text.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace korvalo {

struct Error {
  std::string message;
};

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

// Returns an unexpected Error with the given message.
inline std::unexpected<Error> Fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

// Wraps cause as "prefix: cause".
inline Error Wrap(std::string_view prefix, const Error& cause) {
  std::string m;
  m.reserve(prefix.size() + 2 + cause.message.size());
  m.append(prefix).append(": ").append(cause.message);
  return Error{std::move(m)};
}

inline std::unexpected<Error> FailWrapped(std::string_view prefix, const Error& cause) {
  return std::unexpected(Wrap(prefix, cause));
}

}  // namespace korvalo
