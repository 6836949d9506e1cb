#include "internal/shell/gtk_page_scheme.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <string>

#include "internal/shell/asset_path.hpp"
#include "internal/shell/gtk_ptr.hpp"

namespace korvalo::shell {
namespace {

constexpr const char* kScheme = "korvalo";
constexpr std::string_view kOrigin = "korvalo://app";
constexpr std::string_view kBridgePath = "/__bridge/call";

// Finishes request with a body it owns.
void Respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             GBytes* body) {
  GPtr<GBytes> owned_body(body);
  GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  GPtr<WebKitURISchemeResponse> owned_response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  WebKitURISchemeResponse* response = owned_response.get();
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status),
                                        soup_status_get_phrase(static_cast<guint>(status)));
  std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // WebKit checks nosniff against the header fields, not the type set above.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

GBytes* OwnedBytes(std::string s) {
  auto* owned = new std::string(std::move(s));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
}

void RespondText(WebKitURISchemeRequest* request, int status, std::string body) {
  Respond(request, status, "text/plain", OwnedBytes(std::move(body)));
}

void Refuse(WebKitURISchemeRequest* request) {
  GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
  webkit_uri_scheme_request_finish_error(request, err);
  g_error_free(err);
}

}  // namespace

bool StartsWith(const char* s, std::string_view prefix) {
  return s != nullptr && std::string_view(s).starts_with(prefix);
}

// One bound call travelling from the scheme handler to a worker and back.
struct PageScheme::PendingCall {
  PageScheme* scheme;
  GPtr<WebKitURISchemeRequest> request;  // dropped on the GUI thread
  GPtr<GInputStream> body;               // may be null
  CallReply reply;
  // Timing, printed by the instrumented build only: from the request's
  // arrival to its finish, and the call itself.
  gint64 arrived_us = g_get_monotonic_time();
  gint64 call_us = 0;
  std::string name{};  // the start of the request, instrumented build only
};

Status PageScheme::Start() {
  GError* err = nullptr;
  workers_ = g_thread_pool_new(&PageScheme::RunCall, this, -1, FALSE, &err);
  if (workers_ == nullptr) {
    std::string msg = err->message;
    g_error_free(err);
    return Fail("start worker threads: " + msg);
  }
  return {};
}

void PageScheme::Register(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, &PageScheme::OnRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

void PageScheme::Close() {
  closing_.store(true);
  if (workers_ != nullptr) {
    g_thread_pool_free(workers_, FALSE, TRUE);
    workers_ = nullptr;
  }
  // Answers queued by the workers now only drop their request refs. Bounded:
  // a source that is always ready must not keep the process alive.
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) {
    g_main_context_iteration(nullptr, FALSE);
  }
}

// True for requests of the view's page on the app origin.
bool PageScheme::FromOwnPage(WebKitURISchemeRequest* request) const {
  if (closing_.load() || view_ == nullptr) return false;
  if (webkit_uri_scheme_request_get_web_view(request) != view_) return false;
  if (!StartsWith(webkit_uri_scheme_request_get_uri(request), kAppPrefix)) return false;
  return StartsWith(webkit_web_view_get_uri(view_), kAppPrefix);
}

void PageScheme::OnRequest(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<PageScheme*>(data)->Handle(request);
}

void PageScheme::Handle(WebKitURISchemeRequest* request) {
  if (!FromOwnPage(request)) {
    Refuse(request);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  std::string_view m = method != nullptr ? method : "GET";
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path == kBridgePath) {
    if (m != "POST") {
      RespondText(request, 405, "Method Not Allowed");
      return;
    }
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin =
        headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    if (origin != nullptr && std::string_view(origin) != kOrigin) {
      Refuse(request);
      return;
    }
    const char* type =
        headers != nullptr ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
    if (type == nullptr || std::string_view(type) != "application/json") {
      RespondText(request, 415, "Unsupported Media Type");
      return;
    }
    auto* call = new PendingCall{
        this,
        GPtr<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
        GPtr<GInputStream>(webkit_uri_scheme_request_get_http_body(request)),
        {}};
    g_thread_pool_push(workers_, call, nullptr);
    return;
  }
  if (m != "GET" && m != "HEAD") {
    RespondText(request, 405, "Method Not Allowed");
    return;
  }
  const embed::File* file = ResolveAsset(assets_, path);
  if (file == nullptr) {
    RespondText(request, 404, "Not Found");
    return;
  }
  // The packed bytes live as long as the program: no copy.
  Respond(request, 200, ContentTypeFor(file->path),
          g_bytes_new_static(file->data.data(), file->data.size()));
}

// Worker thread: reads the body, runs the call, queues the answer.
void PageScheme::RunCall(gpointer item, gpointer) {
  auto* call = static_cast<PendingCall*>(item);
  // Past the limit the rest is left unread: the handler refuses the cut
  // body for its length without parsing it.
  const size_t cap = call->scheme->max_call_body_ + 1;
  std::string body;
  bool read_ok = true;
  if (call->body != nullptr) {
    char buf[16384];
    while (body.size() < cap) {
      gssize n = g_input_stream_read(call->body.get(), buf, std::min(sizeof buf, cap - body.size()),
                                     nullptr, nullptr);
      if (n < 0) {
        read_ok = false;
        break;
      }
      if (n == 0) break;
      body.append(buf, static_cast<size_t>(n));
    }
    call->body.reset();
  }
  if (!read_ok) {
    call->reply = {400, R"({"kind":"TypeError","message":"unreadable request body"})"};
  } else {
    try {
      const gint64 t0 = g_get_monotonic_time();
      call->reply = call->scheme->call_(body);
      call->call_us = g_get_monotonic_time() - t0;
#ifdef KORVALO_INSTRUMENTED
      call->name = body.substr(0, 120);
#endif
    } catch (...) {
      call->reply = {500, R"({"kind":"RuntimeError","message":"internal error"})"};
    }
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, &PageScheme::FinishCall, call, nullptr);
}

// GUI thread: finishes the request exactly once.
gboolean PageScheme::FinishCall(gpointer data) {
  auto* call = static_cast<PendingCall*>(data);
  if (!call->scheme->closing_.load()) {
    const size_t bytes = call->reply.body.size();
    Respond(call->request.get(), call->reply.status, "application/json",
            OwnedBytes(std::move(call->reply.body)));
#ifdef KORVALO_INSTRUMENTED
    g_print("bridge-call %" G_GINT64_FORMAT " %" G_GINT64_FORMAT " %zu %s\n",
            g_get_monotonic_time() - call->arrived_us, call->call_us, bytes, call->name.c_str());
#else
    (void)bytes;
#endif
  }
  delete call;
  return G_SOURCE_REMOVE;
}

}  // namespace korvalo::shell
