// The GTK 3 + WebKitGTK shell: one GtkApplication window with a web view
// showing the packed page from korvalo://app/, bound calls over
// POST korvalo://app/__bridge/call run on worker threads.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include "internal/shell/asset_path.hpp"
#include "internal/shell/gtk_dialogs.hpp"
#include "internal/shell/gtk_theme.hpp"
#include "internal/shell/paths.hpp"
#include "internal/shell/shell.hpp"
#include "internal/sys/log.hpp"

namespace korvalo::shell {
namespace {

constexpr const char* kScheme = "korvalo";
constexpr std::string_view kOrigin = "korvalo://app";
constexpr std::string_view kAppPrefix = "korvalo://app/";
constexpr std::string_view kBridgePath = "/__bridge/call";
// How long a later launch keeps trying to reach the running instance.
constexpr auto kHandOverPatience = std::chrono::seconds(3);

bool StartsWith(const char* s, std::string_view prefix) {
  return s != nullptr && std::string_view(s).starts_with(prefix);
}

// Finishes request with a body it owns.
void Respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             GBytes* body) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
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
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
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

// Drops one GTK message that a dialog without an owner window triggers; the
// dialogs have no owner on purpose.
void FilterGtkMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (message != nullptr && std::strstr(message, "mapped without a transient parent") != nullptr) {
    return;
  }
  g_log_default_handler(domain, level, message, nullptr);
}

std::string CurrentDir() {
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return {};
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

class GtkShell;

// One bound call travelling from the scheme handler to a worker and back.
struct PendingCall {
  GtkShell* shell;
  WebKitURISchemeRequest* request;  // a ref, dropped on the GUI thread
  GInputStream* body;               // may be null
  CallReply reply;
};

class GtkShell final : public Shell {
 public:
  GtkShell() = default;
  ~GtkShell() override {
    if (view_ != nullptr) g_object_unref(view_);
    if (context_ != nullptr) g_object_unref(context_);
    if (app_ != nullptr) g_object_unref(app_);
  }

  Dialogs& dialogs() override { return dialogs_; }

  Result<Launched> CreateApplication(AppOptions options) override {
    options_ = std::move(options);
    auto dir = InstanceDir(options_.app_id);
    if (!dir) return FailWrapped("single instance", dir.error());
    Launch me{CurrentDir(), options_.argv};
    auto deadline = std::chrono::steady_clock::now() + kHandOverPatience;
    while (true) {
      auto lock = InstanceLock::Acquire(*dir, options_.on_second_launch);
      if (!lock) return FailWrapped("single instance", lock.error());
      if (*lock) {
        lock_ = std::move(*lock);
        return Launched::kFirstInstance;
      }
      // The holder may be quitting; then the lock frees up and this
      // process becomes the first instance on the next round.
      auto sent = HandOver(*dir, me, std::chrono::milliseconds(300));
      if (sent) return Launched::kHandedOver;
      if (std::chrono::steady_clock::now() >= deadline) {
        sys::LogLine("second instance: cannot reach the running instance: " +
                      sent.error().message);
        return Launched::kHandedOver;
      }
    }
  }

  void CreateWindow(WindowOptions options) override { window_options_ = std::move(options); }

  Status Run() override {
    auto data_dir = UserDataDir();
    if (!data_dir) return FailWrapped("resolve user data dir", data_dir.error());
    auto cache_dir = UserCacheDir();
    if (!cache_dir) return FailWrapped("resolve user cache dir", cache_dir.error());
    data_dir_ = *data_dir + "/korvalo/webview";
    cache_dir_ = *cache_dir + "/korvalo/webview";

    g_set_application_name(window_options_.title.c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
      Quit();
      const char* display = g_getenv("DISPLAY");
      return Fail(std::string("cannot open display: ") + (display ? display : ""));
    }
    g_log_set_handler("Gtk", G_LOG_LEVEL_MESSAGE, FilterGtkMessages, nullptr);

    GError* err = nullptr;
    workers_ = g_thread_pool_new(&GtkShell::RunCall, this, -1, FALSE, &err);
    if (workers_ == nullptr) {
      std::string msg = err->message;
      g_error_free(err);
      Quit();
      return Fail("start worker threads: " + msg);
    }

    app_ = gtk_application_new(options_.app_id.c_str(), G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app_, "activate", G_CALLBACK(&GtkShell::OnActivate), this);
    int status = g_application_run(G_APPLICATION(app_), 0, nullptr);
    Quit();
    if (status != 0) return Fail("event loop ended with status " + std::to_string(status));
    return {};
  }

 private:
  static void OnActivate(GtkApplication*, gpointer data) {
    static_cast<GtkShell*>(data)->BuildWindow();
  }

  void BuildWindow() {
    if (window_ != nullptr) return;
    dialogs_.Start();
    FollowDesktopColorScheme();

    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", data_dir_.c_str(),
                                        "base-cache-directory", cache_dir_.c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context_, kScheme, &GtkShell::OnSchemeRequest, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    g_signal_connect(context_, "download-started", G_CALLBACK(&GtkShell::OnDownload), nullptr);

    WebKitSettings* settings = webkit_settings_new();
#ifndef NDEBUG
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
#ifdef KORVALO_INSTRUMENTED
    // Only in the instrumented build (never installed): the window tests read
    // the page's console (WebKit writes it to stderr, whatever the setting's
    // name says) for Content-Security-Policy reports. Opt-in, since
    // the console costs the web process tens of MB, which bench/startup,
    // also run on this build, must not count.
    if (g_getenv("KORVALO_PAGE_CONSOLE") != nullptr) {
      webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }
#endif
    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_ref_sink(view_);
    GdkRGBA bg{window_options_.background_r / 255.0, window_options_.background_g / 255.0,
               window_options_.background_b / 255.0, window_options_.background_a / 255.0};
    webkit_web_view_set_background_color(view_, &bg);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::OnDecidePolicy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkShell::OnWebProcessGone),
                     nullptr);
#ifdef KORVALO_INSTRUMENTED
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e) {
                       if (e != WEBKIT_LOAD_FINISHED) return;
                       g_print("load-finished %" G_GINT64_FORMAT "\n", g_get_real_time());
                     }),
                     nullptr);
#endif

    window_ = gtk_application_window_new(app_);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, window_options_.title.c_str());
    gtk_window_set_default_size(window, window_options_.width, window_options_.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_icon_name(window, options_.app_id.c_str());
    GtkCssProvider* css = gtk_css_provider_new();
    char* rule =
        g_strdup_printf("window { background-color: #%02X%02X%02X; }", window_options_.background_r,
                        window_options_.background_g, window_options_.background_b);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    g_free(rule);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::OnWindowDestroyed), this);
    gtk_widget_show_all(window_);

    std::string start(kAppPrefix);
    std::string_view page = window_options_.start_page;
    if (page.starts_with('/')) page.remove_prefix(1);
    start.append(page);
    webkit_web_view_load_uri(view_, start.c_str());
  }

  static void OnWindowDestroyed(GtkWidget*, gpointer data) {
    static_cast<GtkShell*>(data)->window_ = nullptr;
  }

  // Ends everything but the database, in order: the instance lock and
  // socket, pending dialogs, running calls, the worker threads.
  void Quit() {
    closing_.store(true);
    if (lock_) {
      lock_->Release();
      lock_.reset();
    }
    dialogs_.Shutdown();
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

  // True for requests of this window's page on the app origin.
  bool FromOwnPage(WebKitURISchemeRequest* request) const {
    if (closing_.load() || view_ == nullptr) return false;
    if (webkit_uri_scheme_request_get_web_view(request) != view_) return false;
    if (!StartsWith(webkit_uri_scheme_request_get_uri(request), kAppPrefix)) return false;
    return StartsWith(webkit_web_view_get_uri(view_), kAppPrefix);
  }

  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    static_cast<GtkShell*>(data)->HandleSchemeRequest(request);
  }

  void HandleSchemeRequest(WebKitURISchemeRequest* request) {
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
      auto* call = new PendingCall{this,
                                   WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                   webkit_uri_scheme_request_get_http_body(request),
                                   {}};
      g_thread_pool_push(workers_, call, nullptr);
      return;
    }
    if (m != "GET" && m != "HEAD") {
      RespondText(request, 405, "Method Not Allowed");
      return;
    }
    const embed::File* file = ResolveAsset(options_.assets, path);
    if (file == nullptr) {
      RespondText(request, 404, "Not Found");
      return;
    }
    // The packed bytes live as long as the program: no copy.
    Respond(request, 200, ContentTypeFor(file->path),
            g_bytes_new_static(file->data.data(), file->data.size()));
  }

  // Worker thread: reads the body, runs the call, queues the answer.
  static void RunCall(gpointer item, gpointer) {
    auto* call = static_cast<PendingCall*>(item);
    // Past the limit the rest is left unread: the handler refuses the cut
    // body for its length without parsing it.
    const size_t cap = call->shell->options_.max_call_body + 1;
    std::string body;
    bool read_ok = true;
    if (call->body != nullptr) {
      char buf[16384];
      while (body.size() < cap) {
        gssize n = g_input_stream_read(call->body, buf, std::min(sizeof buf, cap - body.size()),
                                       nullptr, nullptr);
        if (n < 0) {
          read_ok = false;
          break;
        }
        if (n == 0) break;
        body.append(buf, static_cast<size_t>(n));
      }
      g_object_unref(call->body);
      call->body = nullptr;
    }
    if (!read_ok) {
      call->reply = {400, R"({"kind":"TypeError","message":"unreadable request body"})"};
    } else {
      try {
        call->reply = call->shell->options_.call(body);
      } catch (...) {
        call->reply = {500, R"({"kind":"RuntimeError","message":"internal error"})"};
      }
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, &GtkShell::FinishCall, call, nullptr);
  }

  // GUI thread: finishes the request exactly once.
  static gboolean FinishCall(gpointer data) {
    auto* call = static_cast<PendingCall*>(data);
    if (!call->shell->closing_.load()) {
      Respond(call->request, call->reply.status, "application/json",
              OwnedBytes(std::move(call->reply.body)));
    }
    g_object_unref(call->request);
    delete call;
    return G_SOURCE_REMOVE;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (webkit_response_policy_decision_is_mime_type_supported(r)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);  // never a download
      }
      return TRUE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && StartsWith(uri, kAppPrefix)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    if ((StartsWith(uri, "http://") || StartsWith(uri, "https://")) &&
        webkit_navigation_action_is_user_gesture(action) && self->window_ != nullptr) {
      gtk_show_uri_on_window(GTK_WINDOW(self->window_), uri, GDK_CURRENT_TIME, nullptr);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void OnDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
  }

  static void OnWebProcessGone(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer) {
    if (reason == WEBKIT_WEB_PROCESS_CRASHED) webkit_web_view_reload(view);
  }

  AppOptions options_;
  WindowOptions window_options_;
  std::string data_dir_;
  std::string cache_dir_;
  GtkDialogs dialogs_;
  std::unique_ptr<InstanceLock> lock_;
  GThreadPool* workers_ = nullptr;
  GtkApplication* app_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::atomic<bool> closing_{false};
};

}  // namespace

std::unique_ptr<Shell> NewGtkShell() { return std::make_unique<GtkShell>(); }

}  // namespace korvalo::shell
