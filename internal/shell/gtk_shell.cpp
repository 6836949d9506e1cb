// The GTK 3 + WebKitGTK shell: one GtkApplication window with a web view
// showing the packed page from korvalo://app/ (gtk_page_scheme.cpp).

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "internal/shell/gtk_dialogs.hpp"
#include "internal/shell/gtk_page_scheme.hpp"
#include "internal/shell/gtk_ptr.hpp"
#include "internal/shell/gtk_theme.hpp"
#include "internal/shell/paths.hpp"
#include "internal/shell/shell.hpp"
#include "internal/shell/single_instance.hpp"

namespace korvalo::shell {
namespace {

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

// The page listens for this event and shows the jobs dashboard.
constexpr const char* kShowJobsDashboardScript =
    "window.dispatchEvent(new CustomEvent('korvalo:show-jobs-dashboard'))";
constexpr const char* kShowJobsDashboardAction = "show-jobs-dashboard";

// Whether the machine has a GPU render node (/dev/dri/renderD*). Without one,
// WebKit composites the page's layers through a software GL, where a frame of
// a large page costs hundreds of milliseconds and its layers tens of MB.
bool HasGpuRenderNode() {
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (dir == nullptr) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, "renderD")) {
      found = true;
      break;
    }
  }
  g_dir_close(dir);
  return found;
}

#ifdef KORVALO_INSTRUMENTED
// Only in the instrumented build (never installed): with KORVALO_BENCH_SCRIPT
// naming a script file, the script is run at the start of every page load,
// and what it posts to window.webkit.messageHandlers.korvaloBench is printed
// on stdout as "bench <message>", one line each. bench/window-views.sh and
// the start-up benchmarks read the page's own timings this way; the console
// would cost the web process tens of MB.
void AddBenchProbe(WebKitWebView* view) {
  const char* path = g_getenv("KORVALO_BENCH_SCRIPT");
  if (path == nullptr) return;
  gchar* source = nullptr;
  if (!g_file_get_contents(path, &source, nullptr, nullptr)) {
    g_printerr("bench script %s cannot be read\n", path);
    return;
  }
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_free(source);
  g_signal_connect(content, "script-message-received::korvaloBench",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result) {
                     gchar* text = jsc_value_to_string(
                         webkit_javascript_result_get_js_value(result));
                     g_print("bench %s\n", text);
                     g_free(text);
                   }),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "korvaloBench");
}
#endif

class GtkShell;

// GNotification, sent on the GUI thread.
class GtkNotifier final : public platform::Notifier {
 public:
  explicit GtkNotifier(GtkShell* shell) : shell_(shell) {}
  void Notify(std::string_view title, std::string_view body) override;

 private:
  GtkShell* shell_;
};

class GtkShell final : public Shell {
 public:
  GtkShell() = default;

  platform::Dialogs& dialogs() override { return dialogs_; }
  platform::Notifier& notifier() override { return notifier_; }

  // On the GUI thread. Dropped when the application is not running, or has
  // no session bus (no notification server to reach; GLib would only assert).
  void SendNotification(const std::string& title, const std::string& body) {
    if (!app_ || g_application_get_dbus_connection(G_APPLICATION(app_.get())) == nullptr) return;
    GPtr<GNotification> n(g_notification_new(title.c_str()));
    if (!body.empty()) g_notification_set_body(n.get(), body.c_str());
    std::string action = std::string("app.") + kShowJobsDashboardAction;
    g_notification_set_default_action(n.get(), action.c_str());
    g_application_send_notification(G_APPLICATION(app_.get()), "daily-reminder", n.get());
  }

  Result<Launched> CreateApplication(AppOptions options) override {
    options_ = std::move(options);
    return ClaimInstance(options_.app_id, Launch{CurrentDir(), options_.argv},
                         options_.on_second_launch, &lock_);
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

    scheme_.emplace(options_.assets, options_.call, options_.max_call_body);
    if (auto started = scheme_->Start(); !started) {
      Quit();
      return started;
    }

    // The application owns no name on the session bus (the single instance
    // is the lock file's), so a notification server could not activate it
    // by name: the freedesktop backend hands a click straight back to this
    // process instead. A value set by the user is kept.
    g_setenv("GNOTIFICATION_BACKEND", "freedesktop", FALSE);
    app_.reset(gtk_application_new(options_.app_id.c_str(), G_APPLICATION_NON_UNIQUE));
    g_signal_connect(app_.get(), "activate", G_CALLBACK(&GtkShell::OnActivate), this);
    GPtr<GSimpleAction> show(g_simple_action_new(kShowJobsDashboardAction, nullptr));
    g_signal_connect(show.get(), "activate", G_CALLBACK(&GtkShell::OnShowJobsDashboard), this);
    g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(show.get()));
    int status = g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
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

    GPtr<WebKitWebsiteDataManager> data(
        webkit_website_data_manager_new("base-data-directory", data_dir_.c_str(),
                                        "base-cache-directory", cache_dir_.c_str(), nullptr));
    context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    WebKitWebContext* context = context_.get();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    scheme_->Register(context);
    g_signal_connect(context, "download-started", G_CALLBACK(&GtkShell::OnDownload), nullptr);

    GPtr<WebKitSettings> owned_settings(webkit_settings_new());
    WebKitSettings* settings = owned_settings.get();
    // Software compositing is far slower than drawing without it: typing,
    // scrolling and switching sections took 5 to 20 times longer.
    if (!HasGpuRenderNode()) {
      webkit_settings_set_hardware_acceleration_policy(settings,
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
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
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr))));
    WebKitWebView* view = view_.get();
    scheme_->Serve(view);
#ifdef KORVALO_INSTRUMENTED
    AddBenchProbe(view);
#endif
    GdkRGBA bg{window_options_.background_r / 255.0, window_options_.background_g / 255.0,
               window_options_.background_b / 255.0, window_options_.background_a / 255.0};
    webkit_web_view_set_background_color(view, &bg);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkShell::OnDecidePolicy), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&GtkShell::OnWebProcessGone),
                     nullptr);
#ifdef KORVALO_INSTRUMENTED
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e) {
                       if (e != WEBKIT_LOAD_FINISHED) return;
                       g_print("load-finished %" G_GINT64_FORMAT "\n", g_get_real_time());
                     }),
                     nullptr);
#endif

    window_ = gtk_application_window_new(app_.get());
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, window_options_.title.c_str());
    gtk_window_set_default_size(window, window_options_.width, window_options_.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_icon_name(window, options_.app_id.c_str());
    GPtr<GtkCssProvider> css(gtk_css_provider_new());
    GPtr<char> rule(g_strdup_printf("window { background-color: #%02X%02X%02X; }",
                                    window_options_.background_r, window_options_.background_g,
                                    window_options_.background_b));
    gtk_css_provider_load_from_data(css.get(), rule.get(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_),
                                   GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::OnWindowDestroyed), this);
    gtk_widget_show_all(window_);

    std::string start(kAppPrefix);
    std::string_view page = window_options_.start_page;
    if (page.starts_with('/')) page.remove_prefix(1);
    start.append(page);
    webkit_web_view_load_uri(view, start.c_str());
  }

  static void OnShowJobsDashboard(GSimpleAction*, GVariant*, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (self->window_ == nullptr || !self->view_) return;
    gtk_window_present(GTK_WINDOW(self->window_));
    webkit_web_view_evaluate_javascript(self->view_.get(), kShowJobsDashboardScript, -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  static void OnWindowDestroyed(GtkWidget*, gpointer data) {
    static_cast<GtkShell*>(data)->window_ = nullptr;
  }

  // Ends everything but the database, in order: new requests refused, the
  // instance lock and socket, pending dialogs, running calls, the worker
  // threads.
  void Quit() {
    if (scheme_) scheme_->StopAccepting();
    if (lock_) {
      lock_->Release();
      lock_.reset();
    }
    dialogs_.Shutdown();
    if (scheme_) scheme_->Close();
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
  GtkNotifier notifier_{this};
  std::unique_ptr<InstanceLock> lock_;
  std::optional<PageScheme> scheme_;
  // Dropped in reverse order: the view, then its context, then the application.
  GPtr<GtkApplication> app_;
  GtkWidget* window_ = nullptr;  // owned by the application
  GPtr<WebKitWebContext> context_;
  GPtr<WebKitWebView> view_;
};

void GtkNotifier::Notify(std::string_view title, std::string_view body) {
  struct Pending {
    GtkShell* shell;
    std::string title;
    std::string body;
  };
  auto* p = new Pending{shell_, std::string(title), std::string(body)};
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* q = static_cast<Pending*>(data);
        q->shell->SendNotification(q->title, q->body);
        return G_SOURCE_REMOVE;
      },
      p, +[](gpointer data) { delete static_cast<Pending*>(data); });
}

}  // namespace

std::unique_ptr<Shell> NewGtkShell() { return std::make_unique<GtkShell>(); }

}  // namespace korvalo::shell
