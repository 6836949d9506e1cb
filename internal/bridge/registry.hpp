#pragma once
// The registry of bound operations: the one front door behind both the app's
// custom scheme and korvalo-devserver. A request body
//   {"name": "korvalo/internal/<dir>.Handler.<Op>", "args": [...]}
// becomes a Response: 200 with the JSON result, 404 ReferenceError for an
// unknown name, 400 TypeError for a malformed body or arguments, 500
// RuntimeError carrying the operation's failure message unchanged.

#include <rapidjson/document.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "internal/bridge/json.hpp"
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

  // Decodes argument i as an object into fields; unknown keys are ignored.
  CallStatus Object(size_t i, std::span<const Field> fields) const;

 private:
  std::string_view op_;
  const rapidjson::Value& array_;
};

using Operation = std::function<CallStatus(const Args& args, JsonWriter& out)>;

struct Response {
  int status;
  std::string body;  // JSON
};

// The largest request body the bridge takes; a user's largest real record is
// kilobytes. Front doors need read no further than one byte past it: Handle,
// or a front door itself, refuses a longer body with TooLargeResponse().
inline constexpr size_t kMaxRequestBody = 32u << 20;
// 400 TypeError "invalid request body: larger than 32 MiB".
Response TooLargeResponse();

class Registry {
 public:
  // Binds name to op. Call before serving; not thread-safe.
  void Register(std::string name, Operation op);
  // Handles one request body: refuses one past kMaxRequestBody or nested
  // deeper than kMaxJsonDepth before building anything from it. Thread-safe;
  // calls may overlap.
  Response Handle(std::string_view request_body) const;

  // Test seam (korvalo-devserver --test-endpoints only): consulted before a
  // known operation runs; a returned message fails the call as RuntimeError.
  using FailHook = std::function<std::optional<std::string>(std::string_view name)>;
  void SetFailHook(FailHook hook) { fail_hook_ = std::move(hook); }

 private:
  struct Bound {
    Operation op;
    // The size of the last result: the next one's buffer starts that large,
    // so a whole list is written without growing it.
    mutable std::atomic<size_t> last_size{0};
  };
  std::unordered_map<std::string, Bound> ops_;
  FailHook fail_hook_;
};

// Writes an operation's result with write(w, value), or fails the call with
// the operation's message as a RuntimeError.
template <typename T, typename Write>
CallStatus Reply(JsonWriter& w, const Result<T>& r, Write write) {
  if (!r) return RuntimeError(r.error());
  write(w, *r);
  return {};
}

// A list to be read row by row: read(each) calls each(const View&) for every
// row while the statement steps (the view is valid only during the call) and
// returns the statement's failure.
template <typename View>
struct Rows {
  std::function<Status(const std::function<Status(const View&)>&)> read;
};

// Writes a list as an array, row by row as it is read, or null when it has no
// rows. A failure of the read fails the call; whatever was written is
// dropped with it.
template <typename View, typename Write>
CallStatus ReplyRows(JsonWriter& w, const Rows<View>& rows, Write write) {
  bool any = false;
  Status s = rows.read([&](const View& row) -> Status {
    if (!any) w.StartArray();
    any = true;
    write(w, row);
    return {};
  });
  if (!s) return RuntimeError(s.error());
  if (any) w.EndArray();
  return {};
}

// Writes a list as an array, or null when it is empty.
template <typename T, typename Write>
CallStatus ReplyList(JsonWriter& w, const Result<std::vector<T>>& r, Write write) {
  if (!r) return RuntimeError(r.error());
  if (r->empty()) return {};
  w.StartArray();
  for (const T& x : *r) write(w, x);
  w.EndArray();
  return {};
}

// An operation that returns nothing: null, or its failure.
inline CallStatus ReplyStatus(const Status& s) {
  if (!s) return RuntimeError(s.error());
  return {};
}

// Builds the error body {"kind": ..., "message": ...}.
std::string ErrorBody(std::string_view kind, std::string_view message);

}  // namespace korvalo::bridge
