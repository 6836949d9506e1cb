#pragma once
// The korvalo:// scheme of the one web view: the packed page under
// korvalo://app/ and the bridge's front door, POST korvalo://app/__bridge/call,
// whose calls run on worker threads and are answered on the GUI thread.

#include <webkit2/webkit2.h>

#include <atomic>
#include <span>
#include <string_view>

#include "internal/embed/embed.hpp"
#include "internal/error.hpp"
#include "internal/shell/shell.hpp"

namespace korvalo::shell {

inline constexpr std::string_view kAppPrefix = "korvalo://app/";

// True when s starts with prefix; false for null.
bool StartsWith(const char* s, std::string_view prefix);

class PageScheme {
 public:
  // REQUIRES: assets outlive the scheme.
  PageScheme(std::span<const embed::File> assets, CallHandler call, size_t max_call_body)
      : assets_(assets), call_(std::move(call)), max_call_body_(max_call_body) {}
  PageScheme(const PageScheme&) = delete;
  PageScheme& operator=(const PageScheme&) = delete;
  // REQUIRES: Close() has run.
  ~PageScheme() = default;

  // Starts the worker threads.
  Status Start();
  // Registers the scheme on context (secure, CORS-enabled), before any view
  // of the context exists.
  void Register(WebKitWebContext* context);
  // The one view whose own page is served; every other request is refused.
  void Serve(WebKitWebView* view) { view_ = view; }
  // Refuses every later request and drops answers not yet sent.
  void StopAccepting() { closing_.store(true); }
  // Lets running calls finish and joins the workers. Call after
  // StopAccepting and after anything a call may wait on (dialogs) has been
  // released. Idempotent.
  void Close();

 private:
  struct PendingCall;

  bool FromOwnPage(WebKitURISchemeRequest* request) const;
  static void OnRequest(WebKitURISchemeRequest* request, gpointer data);
  void Handle(WebKitURISchemeRequest* request);
  static void RunCall(gpointer item, gpointer data);
  static gboolean FinishCall(gpointer data);

  std::span<const embed::File> assets_;
  CallHandler call_;
  size_t max_call_body_;
  WebKitWebView* view_ = nullptr;
  GThreadPool* workers_ = nullptr;
  std::atomic<bool> closing_{false};
};

}  // namespace korvalo::shell
