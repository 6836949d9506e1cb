// Korvalo: start-up and shutdown. Opens the database in the user's
// configuration folder, builds the object graph over it, binds the four
// handlers, the snapshots' handler and the shell's, and runs the one window
// until it closes; the day's snapshot is made on a worker once the window
// shows.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graph.hpp"
#include "internal/backup/handler.hpp"
#include "internal/bridge/ahead.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/embed/embed.hpp"
#include "internal/export/live_calendar.hpp"
#include "internal/reminder/handler.hpp"
#ifdef _WIN32
#include "internal/shell/win_open_external.hpp"
#else
#include "internal/shell/gtk_browser.hpp"
#endif
#include "internal/shell/handler.hpp"
#include "internal/shell/instance.hpp"
#include "internal/shell/paths.hpp"
#include "internal/shell/shell.hpp"
#include "internal/sys/args.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/log.hpp"

namespace {

// Shared by every instance of the program; the single-instance identity.
constexpr const char* kAppId = KORVALO_APP_ID;

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalo;

#ifdef _WIN32
  // Without the web view's runtime nothing else happens: no database, no
  // instance, no window but the error box.
  if (auto runtime = shell::RequireWebViewRuntime(); !runtime) {
    sys::LogLine(runtime.error().message);
    return 1;
  }
#endif
  auto config_dir = shell::UserConfigDir();
  if (!config_dir) {
    sys::LogLine("resolve user config dir: " + config_dir.error().message);
    return 1;
  }
  const std::string data_dir = *config_dir + "/korvalo";
  const std::string db_path = data_dir + "/korvalo.db";
  auto opened = db::Open(db_path);
  if (!opened) {
    sys::LogLine("open database: " + opened.error().message);
    return 1;
  }
  std::unique_ptr<db::Pool> pool = std::move(*opened);

  // Declared after the pool: destroyed (workers long joined) before the pool closes.
#ifdef _WIN32
  std::unique_ptr<shell::Shell> app_shell = shell::NewWinShell();
#else
  std::unique_ptr<shell::Shell> app_shell = shell::NewGtkShell();
#endif

  // Queries, services and handlers of every entity, in start-up order.
  Graph graph(*pool, app_shell->dialogs());
  bridge::Registry registry;
  graph.Register(registry);
  // Snapshots in the folder "backups" beside the database; one before every
  // lead import.
  backup::Service backups(*pool, backup::FolderFor(db_path));
  backup::Handler backup_handler = backup::NewHandler(backups);
  backup_handler.Register(registry);
  graph.lead_handler.before_import = [&backups]() -> Status {
    auto e = backups.Create(backup::kBeforeImport);
    if (!e) return std::unexpected(e.error());
    return {};
  };
  // Links leave through the user's browser, never the window.
#ifdef _WIN32
  std::unique_ptr<platform::Browser> browser = shell::NewWinBrowser();
#else
  std::unique_ptr<platform::Browser> browser = shell::NewGtkBrowser();
#endif
  shell::Handler shell_handler(*browser);
  shell_handler.Register(registry);

  // korvalo.ics beside the database, rewritten now and after every change.
  csvexport::LiveCalendar calendar(graph.job_service, graph.round_service, graph.lead_service,
                                   sys::JoinPath(data_dir, csvexport::kLiveCalendarFile));
  calendar.Watch(registry);
  reminder::Handler reminders(app_shell->notifier(),
                              sys::JoinPath(data_dir, reminder::kShownDayFile));
  reminders.Register(registry);

  // The lists the page asks for first, read while the window and the page
  // load; their request bodies are the page's own (frontend/src/lib/early-lists.ts).
  bridge::AnswersAhead ahead(registry);

  shell::AppOptions app;
  app.name = "korvalo";
  app.app_id = kAppId;
  app.assets = embed::Assets();
  app.call = [&ahead](std::string_view body) {
    bridge::Response r = ahead.Handle(body);
    return shell::CallReply{r.status, std::move(r.body)};
  };
  app.max_call_body = bridge::kMaxRequestBody;
  // The program's name as given, then the arguments in UTF-8 (on Windows
  // read from the wide command line).
  app.argv.assign(argv, argv + (argc > 0 ? 1 : 0));
  for (std::string& a : sys::CommandLineArgs(argc, argv)) app.argv.push_back(std::move(a));
  app.on_second_launch = [](const shell::Launch& launch) {
    sys::LogLine("second instance launch attempted, args: " + shell::FormatArgs(launch.argv));
  };
  auto launched = app_shell->CreateApplication(std::move(app));
  if (!launched) {
    sys::LogLine(launched.error().message);
    return 1;
  }
  if (*launched == shell::Launched::kHandedOver) return 0;

  // Only the instance that shows the window compiles every statement and
  // rewrites the calendar: a second launch hands over without that work.
  if (auto s = graph.PrepareQueries(); !s) {
    sys::LogLine(s.error().message);
    return 1;
  }
  // Once the page has its first lists; at once if the window closes sooner.
  calendar.RecordsChangedLater(std::chrono::seconds(5));

  shell::WindowOptions window;
  window.title = "Korvalo";
  window.width = 1000;
  window.height = 618;
  window.start_page = "/";
  window.background_r = 6;
  window.background_g = 7;
  window.background_b = 15;
  window.background_a = 255;
  app_shell->CreateWindow(std::move(window));
#ifdef KORVALO_INSTRUMENTED
  // bench/lists-scheme.sh times the page's own first call through the scheme.
  const bool read_ahead = std::getenv("KORVALO_NO_READ_AHEAD") == nullptr;
#else
  const bool read_ahead = true;
#endif
  if (read_ahead) {
    ahead.Start({
        R"({"name":"korvalo/internal/jobapplication.Handler.ListJobApplications","args":[]})",
        R"({"name":"korvalo/internal/interviewround.Handler.ListAllInterviewRounds","args":[]})",
    });
  }

  // The day's snapshot, once the window has had time to show; joined at quit,
  // before the pool closes.
  backup::DailyWorker daily(backups, std::chrono::seconds(3));

  if (auto run = app_shell->Run(); !run) {
    sys::LogLine(run.error().message);
    return 1;
  }
  return 0;
}
