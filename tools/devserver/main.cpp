// korvalo-devserver: serves the packed page and the bridge over HTTP on
// 127.0.0.1, so a real browser can drive the real backend. Dev and test only.
//
//   korvalo-devserver --db PATH [--port N] [--assets DIR] [--test-endpoints]

#include <fmt/format.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graph.hpp"
#include "internal/backup/handler.hpp"
#include "internal/bridge/parse.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/export/live_calendar.hpp"
#include "internal/reminder/handler.hpp"
#include "internal/sys/args.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/log.hpp"
#include "internal/testing/fake_notifier.hpp"
#include "tools/devserver/assets.hpp"
#include "internal/shell/handler.hpp"
#include "tools/devserver/scripted_dialogs.hpp"

namespace {

using korvalo::devserver::DialogAnswer;

// Parsed command line. A port of 0 means bind any free port, and an empty assets folder serves the
// packed table.
struct Options {
  std::string db;
  int port = 0;
  std::string assets;
  bool test_endpoints = false;
};

// Prints the usage to stderr and returns 2 as the exit status for a bad command line.
int Usage() {
  std::fputs("usage: korvalo-devserver --db PATH [--port N] [--assets DIR] [--test-endpoints]\n",
             stderr);
  return 2;
}

// Flags may come in any order, and a repeated flag overwrites the earlier value. The whole parse
// fails on an unknown word, a flag missing its value, a non-numeric or out-of-range port, or no
// --db.
bool ParseArgs(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as this flag's value and advances i past it, so the loop never reads a
    // value as a flag; it fails when the flag is the last word.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--db") {
      if (!value(o.db)) return false;
    } else if (a == "--port") {
      if (!value(v)) return false;
      try {
        o.port = std::stoi(v);
      } catch (...) {
        return false;
      }
      // Ports 0 to 65535 are accepted; 0 later means any free port.
      if (o.port < 0 || o.port > 65535) return false;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--test-endpoints") {
      o.test_endpoints = true;
    } else {
      return false;
    }
  }
  return !o.db.empty();
}

// Sets a body that is sent as is. Debian's cpp-httplib brotli-compresses
// every text body a browser accepts compressed, which costs far more than it
// saves on loopback (seconds for a large list); a body from a content
// provider of known length is never compressed.
void SetBody(httplib::Response& res, std::string body, std::string_view type) {
  // The provider lambda shares ownership of the body, so the body outlives this function and stays
  // valid for as long as httplib keeps the provider.
  auto data = std::make_shared<std::string>(std::move(body));
  res.set_content_provider(data->size(), std::string(type),
                           [data](size_t offset, size_t length, httplib::DataSink& sink) {
                             // httplib asks for slices within the announced size, and each slice
                             // is written straight from the shared string.
                             return sink.write(data->data() + offset, length);
                           });
}

void Json(httplib::Response& res, int status, std::string body) {
  res.status = status;
  SetBody(res, std::move(body), "application/json");
}

// The next N calls of an operation fail with a message (/__test/fail).
class FailTable {
 public:
  // A times value at or below zero removes the entry. Otherwise the entry is replaced whole, so a
  // second Set for the same name resets both message and count instead of adding to them.
  void Set(std::string name, std::string message, int64_t times) {
    std::lock_guard lock(mu_);
    if (times <= 0) {
      table_.erase(name);
    } else {
      table_[std::move(name)] = {std::move(message), times};
    }
  }
  // Example: after Set("X", "boom", 2), the first two Takes for X return "boom" and the third
  // returns nothing. The message is copied before the decrement because the entry may be erased.
  std::optional<std::string> Take(std::string_view name) {
    std::lock_guard lock(mu_);
    auto it = table_.find(std::string(name));
    if (it == table_.end()) return std::nullopt;
    std::string msg = it->second.first;
    if (--it->second.second <= 0) table_.erase(it);
    return msg;
  }

 private:
  std::mutex mu_;
  // Maps an operation name to its message and the number of failures still to come.
  std::map<std::string, std::pair<std::string, int64_t>> table_;
};

// Routes under /__test that let a test script dialogs, read what was shown or opened, and inject
// failures; main registers them only with --test-endpoints.
void AddTestEndpoints(httplib::Server& svr, korvalo::devserver::ScriptedDialogs& dialogs,
                      FailTable& fails, korvalo::testing::RecordingNotifier& notifier) {
  // Each recorded notification as {title, body}, in the order the notifier returns them.
  svr.Get("/__test/notifications", [&](const httplib::Request&, httplib::Response& res) {
    korvalo::bridge::BodyBuffer buf;
    korvalo::bridge::JsonWriter w(buf);
    w.StartArray();
    for (const auto& n : notifier.shown()) {
      w.StartObject();
      w.Key("title");
      korvalo::bridge::WriteText(w, n.title);
      w.Key("body");
      korvalo::bridge::WriteText(w, n.body);
      w.EndObject();
    }
    w.EndArray();
    Json(res, 200, buf.Take());
  });
  // Appends an array of answers after any still queued; a missing or wrongly typed field keeps its
  // default (not cancelled, empty path, no delay). One element that is not an object rejects the
  // request and queues nothing, because answers are queued only after the loop.
  svr.Post("/__test/dialogs", [&](const httplib::Request& req, httplib::Response& res) {
    rapidjson::Document doc;
    if (!korvalo::bridge::ParseJson(req.body, doc, {.require_utf8 = false}) || !doc.IsArray()) {
      return Json(res, 400, korvalo::bridge::ErrorBody("TypeError", "expected an array"));
    }
    std::vector<DialogAnswer> answers;
    for (const auto& v : doc.GetArray()) {
      if (!v.IsObject()) {
        return Json(res, 400, korvalo::bridge::ErrorBody("TypeError", "expected objects"));
      }
      DialogAnswer a;
      if (auto it = v.FindMember("cancel"); it != v.MemberEnd() && it->value.IsBool()) {
        a.cancel = it->value.GetBool();
      }
      if (auto it = v.FindMember("path"); it != v.MemberEnd() && it->value.IsString()) {
        a.path.assign(it->value.GetString(), it->value.GetStringLength());
      }
      if (auto it = v.FindMember("delay_ms"); it != v.MemberEnd() && it->value.IsInt64()) {
        a.delay_ms = it->value.GetInt64();
      }
      answers.push_back(std::move(a));
    }
    dialogs.Queue(std::move(answers));
    Json(res, 200, "null");
  });
  svr.Get("/__test/messages", [&](const httplib::Request&, httplib::Response& res) {
    korvalo::bridge::BodyBuffer buf;
    korvalo::bridge::JsonWriter w(buf);
    w.StartArray();
    for (const auto& m : dialogs.Messages()) {
      w.StartObject();
      w.Key("kind");
      w.String(m.kind == korvalo::platform::MessageKind::kInfo ? "info" : "error");
      w.Key("title");
      korvalo::bridge::WriteText(w, m.title);
      w.Key("text");
      korvalo::bridge::WriteText(w, m.text);
      w.EndObject();
    }
    w.EndArray();
    Json(res, 200, buf.Take());
  });
  // Lets a test empty the message list between steps, since Messages never clears it.
  svr.Delete("/__test/messages", [&](const httplib::Request&, httplib::Response& res) {
    dialogs.ClearMessages();
    Json(res, 200, "null");
  });
  svr.Get("/__test/opened", [&](const httplib::Request&, httplib::Response& res) {
    korvalo::bridge::BodyBuffer buf;
    korvalo::bridge::JsonWriter w(buf);
    w.StartArray();
    for (const auto& url : dialogs.Opened()) korvalo::bridge::WriteText(w, url);
    w.EndArray();
    Json(res, 200, buf.Take());
  });
  // Only name is required. Message defaults to "injected failure" and times to 1, and a times of
  // zero or less removes the entry through FailTable::Set.
  svr.Post("/__test/fail", [&](const httplib::Request& req, httplib::Response& res) {
    rapidjson::Document doc;
    if (!korvalo::bridge::ParseJson(req.body, doc, {.require_utf8 = false}) || !doc.IsObject() ||
        !doc.HasMember("name") || !doc["name"].IsString()) {
      return Json(res, 400,
                  korvalo::bridge::ErrorBody("TypeError", "expected {name, message, times}"));
    }
    std::string message = doc.HasMember("message") && doc["message"].IsString()
                              ? doc["message"].GetString()
                              : "injected failure";
    int64_t times = doc.HasMember("times") && doc["times"].IsInt64() ? doc["times"].GetInt64() : 1;
    fails.Set(doc["name"].GetString(), std::move(message), times);
    Json(res, 200, "null");
  });
}

}  // namespace

// Parses arguments first, opens the database and builds the same handlers as the app over scripted
// dialogs and a recording notifier. It then binds loopback, installs the Host/Origin guard and the
// routes, and serves until a signal stops the server.
int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(korvalo::sys::CommandLineArgs(argc, argv), opt)) return Usage();

#ifndef _WIN32
  // Stop cleanly on SIGINT/SIGTERM: a thread waits for them. (Windows ends
  // the process at once; the database is consistent at every commit.)
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  // The signals are blocked here, before any thread starts, so every thread created later inherits
  // the mask and only the sigwait in the stopper thread receives them.
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
#endif

  auto pool = korvalo::db::Open(opt.db);
  if (!pool) {
    korvalo::sys::LogLine("open database: " + pool.error().message);
    return 1;
  }
  korvalo::devserver::ScriptedDialogs dialogs;
  // Pickers used by the graph are answered from the /__test/dialogs queue.
  korvalo::Graph graph(**pool, dialogs);
  // Every statement is compiled before any route exists, so a failure ends the run with status 1
  // before a port is bound.
  if (auto s = graph.PrepareQueries(); !s) {
    korvalo::sys::LogLine(s.error().message);
    return 1;
  }
  korvalo::bridge::Registry registry;
  graph.Register(registry);
  // Snapshots beside the throw-away database, as in the app.
  korvalo::backup::Service backups(**pool, korvalo::backup::FolderFor(opt.db));
  korvalo::backup::Handler backup_handler = korvalo::backup::NewHandler(backups);
  backup_handler.Register(registry);
  // A snapshot is made before every lead import, and its error, if any, is returned from the hook
  // unchanged.
  graph.lead_handler.before_import = [&backups]() -> korvalo::Status {
    auto e = backups.Create(korvalo::backup::kBeforeImport);
    if (!e) return std::unexpected(e.error());
    return {};
  };
  // The same scripted object serves as the browser, so opened addresses are recorded for
  // /__test/opened.
  korvalo::shell::Handler shell_handler(dialogs);
  shell_handler.Register(registry);

  // As in the app: korvalo.ics beside the database, kept current; the daily
  // reminder is recorded (GET /__test/notifications), not shown.
  const std::string data_dir = korvalo::sys::DirOf(opt.db);
  korvalo::csvexport::LiveCalendar calendar(
      graph.job_service, graph.round_service, graph.lead_service,
      korvalo::sys::JoinPath(data_dir, korvalo::csvexport::kLiveCalendarFile));
  calendar.Watch(registry);
  (void)calendar.RecordsChanged();
  korvalo::testing::RecordingNotifier notifier;
  korvalo::reminder::Handler reminders(
      notifier, korvalo::sys::JoinPath(data_dir, korvalo::reminder::kShownDayFile));
  reminders.Register(registry);

  httplib::Server svr;
  FailTable fails;
  // The fail hook is installed only with --test-endpoints; without it the fail table is never
  // consulted.
  if (opt.test_endpoints) {
    registry.SetFailHook([&](std::string_view name) { return fails.Take(name); });
  }
  // A larger body is skipped unread and answered 413, which the error
  // handler turns into the bridge's own refusal. (httplib also answers 413
  // to a form-encoded body past 8 KiB; that one is left as it is.)
  svr.set_payload_max_length(korvalo::bridge::kMaxRequestBody);
  // Only a 413 for a body that is not form-encoded is rewritten into the bridge's too-large reply;
  // every other error status is left to httplib.
  svr.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (res.status != 413 ||
            req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        auto r = korvalo::bridge::TooLargeResponse();
        Json(res, r.status, std::move(r.body));
        return httplib::Server::HandlerResponse::Handled;
      }));

  // With port 0, any free port is bound and its number returned, or -1 on failure. A fixed port is
  // bound separately and set to -1 if that fails, so the check below covers both cases; a failed
  // any-port bind logs port 0.
  int port = opt.port == 0 ? svr.bind_to_any_port("127.0.0.1") : opt.port;
  if (opt.port != 0 && !svr.bind_to_port("127.0.0.1", opt.port)) port = -1;
  if (port <= 0) {
    korvalo::sys::LogLine(fmt::format("listen on 127.0.0.1:{}: cannot bind", opt.port));
    return 1;
  }

  // Any web page can send requests to loopback: refuse foreign Host headers
  // (DNS rebinding) and foreign Origins.
  const std::string host_ip = fmt::format("127.0.0.1:{}", port);
  const std::string host_name = fmt::format("localhost:{}", port);
  svr.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    std::string host = req.get_header_value("Host");
    if (host != host_ip && host != host_name) {
      Json(res, 403, korvalo::bridge::ErrorBody("Forbidden", "unexpected Host"));
      return httplib::Server::HandlerResponse::Handled;
    }
    // A request with no Origin header passes; one that has the header must carry the http origin
    // of one of the two accepted hosts.
    if (req.has_header("Origin")) {
      std::string origin = req.get_header_value("Origin");
      if (origin != "http://" + host_ip && origin != "http://" + host_name) {
        Json(res, 403, korvalo::bridge::ErrorBody("Forbidden", "foreign Origin"));
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The single bridge route hands a JSON body to the registry and sends back the registry's status
  // and body as they come.
  svr.Post("/__bridge/call", [&](const httplib::Request& req, httplib::Response& res) {
    std::string type = req.get_header_value("Content-Type");
    // Only the media type before the first ';' is compared, so "application/json; charset=utf-8"
    // passes; without ';' find gives npos and the whole value is used.
    std::string_view media = std::string_view(type).substr(0, type.find(';'));
    if (media != "application/json") {
      return Json(res, 415,
                  korvalo::bridge::ErrorBody("TypeError", "Content-Type must be application/json"));
    }
    auto r = registry.Handle(req.body);
    Json(res, r.status, std::move(r.body));
  });

  // Registered before the catch-all GET below. httplib tries handlers in registration order, so
  // /__test GETs reach these and not the asset route.
  if (opt.test_endpoints) AddTestEndpoints(svr, dialogs, fails, notifier);

  korvalo::devserver::AssetSource assets(opt.assets);
  // Every GET not matched earlier is looked up as a page file; a path with no file gets a
  // plain-text 404.
  svr.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    auto file = assets.Get(req.path);
    if (!file) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    // no-cache makes the browser revalidate, so a page rebuilt into the --assets folder shows on
    // reload.
    res.set_header("Cache-Control", "no-cache");
    SetBody(res, std::move(file->data), file->content_type);
  });

#ifndef _WIN32
  // Waits for SIGINT or SIGTERM, then stops the server so listen_after_bind returns and the
  // shutdown below runs. The thread is detached because the wait may never end.
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&sigs, &sig);
    svr.stop();
  });
  stopper.detach();
#endif

  // Prints the bound port, which matters when --port is 0, and flushes at once so a process
  // reading the pipe can start connecting.
  std::printf("listening on http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  {
    // The block ends the daily worker when listening stops, so its thread is finished before the
    // pool is closed.
    korvalo::backup::DailyWorker daily(backups, std::chrono::seconds(3));
    svr.listen_after_bind();
  }
  (*pool)->Close();
  return 0;
}
