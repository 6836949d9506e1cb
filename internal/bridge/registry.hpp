#pragma once
// The registry of bound operations: the one front door behind both the app's
// custom scheme and korvalo-devserver. A request body
//   {"name": "korvalo/internal/<dir>.Handler.<Op>", "args": [...]}
// becomes a Response: 200 with the JSON result, 404 ReferenceError for an
// unknown name, 400 TypeError for a malformed body or arguments, 500
// RuntimeError carrying the operation's failure message unchanged.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "internal/bridge/args.hpp"
#include "internal/bridge/json.hpp"

namespace korvalo::bridge {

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

  // Runs on the calling thread after every known operation has run, whether
  // it succeeded or failed, before its reply is returned. Calls may overlap.
  // Set before serving; not thread-safe.
  using AfterCallHook = std::function<void(std::string_view name)>;
  void SetAfterCallHook(AfterCallHook hook) { after_call_hook_ = std::move(hook); }

 private:
  struct Bound {
    Operation op;
    // The size of the last result: the next one's buffer starts that large,
    // so a whole list is written without growing it.
    mutable std::atomic<size_t> last_size{0};
  };
  std::unordered_map<std::string, Bound> ops_;
  FailHook fail_hook_;
  AfterCallHook after_call_hook_;
};

// Builds the error body {"kind": ..., "message": ...}.
std::string ErrorBody(std::string_view kind, std::string_view message);

}  // namespace korvalo::bridge
