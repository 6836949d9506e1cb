// Korvalo: start-up and shutdown. Opens the database in the user's
// configuration folder, builds the object graph over it, binds the four
// handlers and runs the one window until it closes.

#include <memory>
#include <string>
#include <vector>

#include "graph.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/embed/embed.hpp"
#include "internal/export/live_calendar.hpp"
#include "internal/reminder/handler.hpp"
#include "internal/shell/instance.hpp"
#include "internal/shell/paths.hpp"
#include "internal/shell/shell.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/log.hpp"

namespace {

// Shared by every instance of the program; the single-instance identity.
constexpr const char* kAppId = KORVALO_APP_ID;

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalo;

  auto config_dir = shell::UserConfigDir();
  if (!config_dir) {
    sys::LogLine("resolve user config dir: " + config_dir.error().message);
    return 1;
  }
  const std::string data_dir = *config_dir + "/korvalo";
  auto opened = db::Open(data_dir + "/korvalo.db");
  if (!opened) {
    sys::LogLine("open database: " + opened.error().message);
    return 1;
  }
  std::unique_ptr<db::Pool> pool = std::move(*opened);

  // Declared after the pool: destroyed (workers long joined) before the pool closes.
  std::unique_ptr<shell::Shell> app_shell = shell::NewGtkShell();

  // Queries, services and handlers of every entity, in start-up order.
  Graph graph(*pool, app_shell->dialogs());
  if (auto s = graph.PrepareQueries(); !s) {
    sys::LogLine(s.error().message);
    return 1;
  }
  bridge::Registry registry;
  graph.Register(registry);

  // korvalo.ics beside the database, rewritten now and after every change.
  csvexport::LiveCalendar calendar(graph.job_service, graph.round_service, graph.lead_service,
                                   sys::JoinPath(data_dir, csvexport::kLiveCalendarFile));
  calendar.Watch(registry);
  (void)calendar.RecordsChanged();
  reminder::Handler reminders(app_shell->notifier(),
                              sys::JoinPath(data_dir, reminder::kShownDayFile));
  reminders.Register(registry);

  shell::AppOptions app;
  app.name = "korvalo";
  app.app_id = kAppId;
  app.assets = embed::Assets();
  app.call = [&registry](std::string_view body) {
    bridge::Response r = registry.Handle(body);
    return shell::CallReply{r.status, std::move(r.body)};
  };
  app.max_call_body = bridge::kMaxRequestBody;
  app.argv.assign(argv, argv + argc);
  app.on_second_launch = [](const shell::Launch& launch) {
    sys::LogLine("second instance launch attempted, args: " + shell::FormatArgs(launch.argv));
  };
  auto launched = app_shell->CreateApplication(std::move(app));
  if (!launched) {
    sys::LogLine(launched.error().message);
    return 1;
  }
  if (*launched == shell::Launched::kHandedOver) return 0;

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

  if (auto run = app_shell->Run(); !run) {
    sys::LogLine(run.error().message);
    return 1;
  }
  return 0;
}
