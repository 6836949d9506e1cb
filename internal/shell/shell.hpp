#pragma once
// The window shell: one application with one window showing the packed page,
// bound calls carried from the page to the backend, native dialogs and a
// single running instance. Platform code lives behind this interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/embed/embed.hpp"
#include "internal/error.hpp"
#include "internal/platform/dialogs.hpp"
#include "internal/platform/notifier.hpp"
#include "internal/shell/instance.hpp"
#include "internal/shell/single_instance.hpp"

namespace korvalo::shell {

// The answer to one bound call: an HTTP status and a JSON body.
struct CallReply {
  int status = 200;
  std::string body;
};

// Runs one bound call given the request body; called on worker threads,
// possibly several at once.
using CallHandler = std::function<CallReply(std::string_view request_body)>;

struct AppOptions {
  std::string name;                     // e.g. "korvalo"
  std::string app_id;                   // reverse-domain identifier shared by all instances
  std::span<const embed::File> assets;  // the page, served as the web root
  CallHandler call;                     // the bound services
  // The shell reads at most max_call_body + 1 bytes of a call's body; a
  // longer body reaches call cut to that length, for call to refuse.
  size_t max_call_body = 0;
  std::vector<std::string> argv;                 // handed to the running instance, if any
  InstanceLock::LaunchHandler on_second_launch;  // runs in the first instance
};

struct WindowOptions {
  std::string title;
  int width = 0;  // device-independent pixels
  int height = 0;
  std::string start_page = "/";
  uint8_t background_r = 0, background_g = 0, background_b = 0, background_a = 255;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // The native dialogs, usable from bound calls once Run has started; before
  // Run and after the window closed they answer at once as cancelled.
  virtual platform::Dialogs& dialogs() = 0;
  // Desktop notifications, usable from bound calls while Run runs; activating
  // one brings the window to the front on the jobs dashboard. A shell without
  // them keeps this default, which shows nothing.
  virtual platform::Notifier& notifier() {
    struct Silent final : platform::Notifier {
      void Notify(std::string_view, std::string_view) override {}
    };
    static Silent silent;
    return silent;
  }

  // Claims the single instance. kHandedOver means another instance runs and
  // has been given argv and the working folder (or could not be reached,
  // which is logged); the caller should then exit with status 0.
  virtual Result<Launched> CreateApplication(AppOptions options) = 0;

  // Describes the one window, shown as soon as Run starts.
  // REQUIRES: CreateApplication returned kFirstInstance.
  virtual void CreateWindow(WindowOptions options) = 0;

  // Runs until the window closes. Before returning it releases the instance
  // lock, cancels pending dialogs, lets running calls finish and joins the
  // worker threads. Fails when the display cannot be opened.
  virtual Status Run() = 0;
};

#ifdef _WIN32
// The Win32 + WebView2 shell. Touches no window or COM state until Run.
std::unique_ptr<Shell> NewWinShell();

// Checks that the WebView2 runtime is installed, before anything else runs.
// When it is not, shows an error box saying what is missing and where to
// get it, and fails with the text for the log once the box is closed.
Status RequireWebViewRuntime();
#else
// The GTK 3 + WebKitGTK shell. Touches no GTK state until Run.
std::unique_ptr<Shell> NewGtkShell();
#endif

}  // namespace korvalo::shell
