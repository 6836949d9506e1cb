// The whole-list operations through the bridge registry, from the call
// to the finished response body, against two floors measured in the same run:
//   floor             the same SELECT (from the same queries.sql) stepped with
//                     the SQLite C API, the same bytes written straight from
//                     the columns by RapidJSON's Writer into a buffer sized
//                     from the previous run: no records, no checks;
//   json_group_array  SQLite building the same JSON text itself (reference).
// The goal is ours at most 1.3x the floor. Setup failures (open, seeding, a
// call that fails, bytes that differ from the floor's) end the run loudly.
//
//   korvalo_bench_lists                  the benchmark
//   korvalo_bench_lists --seed-db=PATH   only writes the seeded database to
//                                        PATH (for bench/lists-e2e.sh)

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "graph.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/named.hpp"
#include "internal/db/open.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace {

using korvalo::bridge::Registry;

constexpr int kApps = 10000;
constexpr int kRounds = 30000;
constexpr int kLeads = 10000;
constexpr int kChanges = 40000;  // four per application

// Writes the message to stderr and exits with status 1, so no benchmark reports a number from a
// half-built setup.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "lists bench: %s\n", what.c_str());
  std::exit(1);
}

// R is any result that tests as true on success and exposes error().message on failure; the
// message reads "what: message", e.g. "open /tmp/x/korvalo.db: ...".
template <typename R>
void Must(const R& r, std::string_view what) {
  if (!r) Die(fmt::format("{}: {}", what, r.error().message));
}

// kNullable is a {String, Valid} object; kTextOrNull a string or null.
enum class Col { kInt, kText, kNullable, kTextOrNull };
// The key is both the JSON key and the SQL column name used by GroupArraySql; the kind decides how
// WriteRows and GroupArraySql render the value.
struct Column {
  const char* key;
  Col kind;
};

// One list: its operation, its statement in queries.sql and its columns in
// record order.
struct ListCase {
  // The full registry operation name, sent as "name" in the request body built by Body.
  const char* op;
  // File and query pick the statement through NamedQuery for the floor and the byte check.
  const char* file;
  const char* query;
  // Table and order are used only by GroupArraySql and the row count after seeding.
  const char* table;
  const char* order;
  // Must follow the statement's column order, since WriteRows reads column i for cols[i] by
  // position.
  std::vector<Column> cols;
  // The row count Seed requires in the table once seeding is done.
  size_t rows;
};

// City comes last here although it is the sixth column inserted, so the statement's result columns
// must also end with city for the floor's bytes to be right.
const ListCase kAppsCase{"korvalo/internal/jobapplication.Handler.ListJobApplications",
                         "jobapplication/queries.sql",
                         "ListJobApplications",
                         "job_applications",
                         "applied_date DESC, id DESC",
                         {{"id", Col::kInt},
                          {"company_name", Col::kText},
                          {"position", Col::kText},
                          {"source_platform", Col::kNullable},
                          {"job_url", Col::kNullable},
                          {"location_type", Col::kNullable},
                          {"employment_type", Col::kNullable},
                          {"status", Col::kText},
                          {"applied_date", Col::kText},
                          {"last_update_date", Col::kNullable},
                          {"next_action_date", Col::kNullable},
                          {"cv_version", Col::kNullable},
                          {"cover_letter_note", Col::kNullable},
                          {"highlighted_project", Col::kNullable},
                          {"salary_range", Col::kNullable},
                          {"priority", Col::kNullable},
                          {"contact_name", Col::kNullable},
                          {"contact_channel", Col::kNullable},
                          {"notes", Col::kNullable},
                          {"created_at", Col::kText},
                          {"updated_at", Col::kText},
                          {"city", Col::kNullable}},
                         kApps};
const ListCase kRoundsCase{"korvalo/internal/interviewround.Handler.ListAllInterviewRounds",
                           "interviewround/queries.sql",
                           "ListAllInterviewRounds",
                           "interview_rounds",
                           "job_application_id ASC, id ASC",
                           {{"id", Col::kInt},
                            {"job_application_id", Col::kInt},
                            {"round_type", Col::kText},
                            {"round_date", Col::kNullable},
                            {"result", Col::kNullable},
                            {"notes", Col::kNullable},
                            {"created_at", Col::kText}},
                           kRounds};
const ListCase kLeadsCase{"korvalo/internal/lead.Handler.ListLeads",
                          "lead/queries.sql",
                          "ListLeads",
                          "leads",
                          "created_at DESC, id DESC",
                          {{"id", Col::kInt},
                           {"business_name", Col::kText},
                           {"category", Col::kNullable},
                           {"location", Col::kNullable},
                           {"contact_channel", Col::kNullable},
                           {"contact_handle", Col::kNullable},
                           {"source", Col::kNullable},
                           {"project_type", Col::kNullable},
                           {"status", Col::kText},
                           {"deal_value", Col::kNullable},
                           {"next_follow_up_date", Col::kNullable},
                           {"notes", Col::kNullable},
                           {"last_update_date", Col::kNullable},
                           {"created_at", Col::kText},
                           {"updated_at", Col::kText}},
                          kLeads};

// from_status is kTextOrNull because each application's first change has no previous status; it is
// written as a bare null, not a {String, Valid} object.
const ListCase kChangesCase{
    "korvalo/internal/jobapplication.Handler.ListAllApplicationStatusChanges",
    "jobapplication/queries.sql",
    "ListAllStatusChanges",
    "application_status_changes",
    "id ASC",
    {{"id", Col::kInt},
     {"job_application_id", Col::kInt},
     {"from_status", Col::kTextOrNull},
     {"to_status", Col::kText},
     {"changed_on", Col::kText},
     {"changed_at", Col::kText}},
    kChanges};

// SQLite's own JSON: json_group_array(json_object(...)) with the same keys,
// the nested {String, Valid} objects and the same ORDER BY.
std::string GroupArraySql(const ListCase& c) {
  // Builds one json_object over all columns. For a nullable column, json(iif(...)) turns the text
  // 'false' or 'true' into a JSON boolean, so a NULL city becomes
  // "city":{"String":"","Valid":false}.
  std::string obj = "json_object(";
  bool first = true;
  for (const Column& col : c.cols) {
    if (!first) obj += ", ";
    first = false;
    if (col.kind == Col::kNullable) {
      obj += fmt::format(
          "'{0}', json_object('String', IFNULL({0}, ''), 'Valid', json(iif({0} IS NULL, "
          "'false', 'true')))",
          col.key);
    } else {
      obj += fmt::format("'{0}', {0}", col.key);
    }
  }
  obj += ")";
  // The inner SELECT applies the ORDER BY so the aggregate sees the rows in list order; this text
  // is only a reference and is never compared byte for byte.
  return fmt::format("SELECT json_group_array(json({})) FROM (SELECT * FROM {} ORDER BY {})", obj,
                     c.table, c.order);
}

// Fills path with kApps applications (about 1 kB of JSON each), kRounds
// rounds and kLeads leads; ends the run on any failure.
void Seed(const std::string& path) {
  // Used by both the Fixture and --seed-db; it opens through the project's own Open rather than
  // raw SQLite.
  auto opened = korvalo::db::Open(path);
  Must(opened, "open " + path);
  auto pool = std::move(*opened);
  {
    auto conn = pool->Acquire();
    Must(conn, "acquire a connection");
    // One transaction around all 90,000 inserts; it is committed after the lead loop.
    Must(conn->ExecScript("BEGIN"), "begin");
    for (int i = 0; i < kApps; ++i) {
      // Only the company, the URL and three dates vary. The month is 1 + i % 12 and the day is 1 +
      // i % 28, so i = 13 gives 2025-02-14. last_update_date shifts the day by 3, and
      // next_action_date shifts the month by 1.
      Must(conn->Exec(
               "INSERT INTO job_applications (company_name, position, source_platform, job_url, "
               "location_type, city, employment_type, status, applied_date, last_update_date, "
               "next_action_date, cv_version, cover_letter_note, highlighted_project, "
               "salary_range, priority, contact_name, contact_channel, notes) VALUES (?, ?, "
               "'LinkedIn', ?, 'Hybrid', 'Rotterdam', 'Full-time', 'Interview', ?, ?, ?, "
               "'cv-2025-backend-v3', 'Mentioned the open-source work and the move', "
               "'Realtime ledger service', 'EUR 70-85k', 'High', 'Sanne de Vries', 'email', ?)",
               {fmt::format("Northwind Logistics {}", i),
                std::string_view("Senior Backend Engineer"),
                fmt::format("https://careers.northwind.example/jobs/{}-senior-backend", 100000 + i),
                fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28),
                fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + (i + 3) % 28),
                fmt::format("2025-{:02d}-{:02d}", 1 + (i + 1) % 12, 1 + i % 28),
                std::string_view("Second call went well; they asked for a system design "
                                 "take-home about event sourcing. Follow up after the "
                                 "holidays.")}),
           "insert an application");
    }
    // job_application_id = 1 + i % kApps gives each application three rounds (30,000 / 10,000),
    // e.g. i = 10000 wraps back to application 1. This relies on the applications having ids 1 to
    // kApps.
    for (int i = 0; i < kRounds; ++i) {
      Must(conn->Exec(
               "INSERT INTO interview_rounds (job_application_id, round_type, round_date, "
               "result, notes) VALUES (?, 'Technical interview', ?, 'Passed', 'Pairing on "
               "a small refactor')",
               {int64_t{1 + i % kApps}, fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28)}),
           "insert a round");
    }
    // Each application's path: created in Applied, then three changes.
    constexpr const char* kPath[] = {nullptr, "Applied", "Screening", "Interview", "Offer"};
    // i / 4 is the application and i % 4 the step into kPath, so i = 7 is application 2 moving
    // from Interview to Offer. changed_on uses day 1 + step * 7, i.e. 1, 8, 15 or 22.
    for (int i = 0; i < kChanges; ++i) {
      const int step = i % 4;
      Must(conn->Exec("INSERT INTO application_status_changes (job_application_id, from_status, "
                      "to_status, changed_on) VALUES (?, ?, ?, ?)",
                      {int64_t{1 + i / 4},
                       kPath[step] == nullptr ? korvalo::db::Param(nullptr)
                                              : korvalo::db::Param(std::string_view(kPath[step])),
                       std::string_view(kPath[step + 1]),
                       fmt::format("2025-{:02d}-{:02d}", 1 + (i / 4) % 12, 1 + step * 7)}),
           "insert a status change");
    }
    // Leads differ only in business_name; every other column is a constant.
    for (int i = 0; i < kLeads; ++i) {
      Must(conn->Exec("INSERT INTO leads (business_name, category, location, contact_channel, "
                      "contact_handle, source, project_type, status, deal_value, "
                      "next_follow_up_date, notes, last_update_date) VALUES (?, 'Restaurant', "
                      "'Utrecht', 'Instagram', '@bistro', 'Google Maps', 'Website redesign', "
                      "'Contacted', 'EUR 2,500', '2025-03-01', 'Owner liked the mock-up; wants "
                      "online booking too.', '2025-02-20')",
                      {fmt::format("Bistro Centraal {}", i)}),
           "insert a lead");
    }
    Must(conn->ExecScript("COMMIT"), "commit");
    // n starts at -1, so a count query whose row callback never runs also fails the check below.
    for (const ListCase* c : {&kAppsCase, &kRoundsCase, &kLeadsCase, &kChangesCase}) {
      int64_t n = -1;
      Must(conn->QueryRow(fmt::format("SELECT COUNT(*) FROM {}", c->table), {},
                          [&](const korvalo::db::Row& r) -> korvalo::Status {
                            n = r.Int(0);
                            return {};
                          }),
           "count rows");
      if (n != static_cast<int64_t>(c->rows)) {
        Die(fmt::format("{} has {} rows after seeding, not {}", c->table, n, c->rows));
      }
    }
  }
  // Closes the seeding pool before returning, so the Fixture opens its own pool on the finished
  // file and --seed-db exits with nothing open.
  pool->Close();
}

// The floor: steps stmt and writes every row from its columns.
void WriteRows(sqlite3_stmt* stmt, const ListCase& c,
               rapidjson::Writer<rapidjson::StringBuffer>& w) {
  // Produces one complete JSON array per call and resets the statement at the end, so the same
  // prepared statement can be stepped again on the next iteration.
  w.StartArray();
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    w.StartObject();
    for (int i = 0; i < static_cast<int>(c.cols.size()); ++i) {
      const Column& col = c.cols[static_cast<size_t>(i)];
      w.Key(col.key);
      // Integers are read with column_int64 whatever the stored type, and NULL would read as 0.
      if (col.kind == Col::kInt) {
        w.Int64(sqlite3_column_int64(stmt, i));
        continue;
      }
      // The type is read before column_text, and the byte count after it, so n is the length of
      // the text form. Passing n avoids a strlen in the writer.
      const bool null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      const auto n = static_cast<rapidjson::SizeType>(sqlite3_column_bytes(stmt, i));
      if (col.kind == Col::kText) {
        // A NULL in a kText column has a null text pointer and is written as an empty string.
        w.String(text != nullptr ? text : "", n);
        continue;
      }
      if (col.kind == Col::kTextOrNull) {
        if (null) {
          w.Null();
        } else {
          w.String(text, n);
        }
        continue;
      }
      // Remaining kind kNullable: a nested {"String", "Valid"} object, with NULL written as "" and
      // false.
      w.StartObject();
      w.Key("String");
      w.String(null ? "" : text, null ? 0 : n);
      w.Key("Valid");
      w.Bool(!null);
      w.EndObject();
    }
    w.EndObject();
  }
  // Any step result other than SQLITE_DONE, such as a busy or corrupt database, ends the run
  // instead of timing a partial array.
  if (rc != SQLITE_DONE) Die(fmt::format("floor of {}: step failed", c.query));
  w.EndArray();
  sqlite3_reset(stmt);
}

struct Fixture {
  // Each process gets a fresh temporary folder and a freshly seeded database. The pool serves the
  // registry path, while raw is a separate connection for the floor and the json_group_array
  // reference.
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvalo-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it is given tmpl's own buffer.
    if (mkdtemp(tmpl.data()) == nullptr) Die("cannot make a temporary folder");
    dir = tmpl;
    path = dir + "/korvalo.db";
    Seed(path);
    auto opened = korvalo::db::Open(path);
    Must(opened, "open " + path);
    pool = std::move(*opened);
    // Opened as the pool opens its connections: no mutex around each column read.
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      Die("open " + path + " for the floors");
    }
    // The graph is built over the pool and the fake dialogs, which the graph requires to outlive
    // it. Register then binds all its operations into registry.
    graph = std::make_unique<korvalo::Graph>(*pool, dialogs);
    graph->Register(registry);
  }
  // The graph is released first because its services point at the pool, then both connections are
  // closed, and last the folder is removed.
  ~Fixture() {
    graph.reset();
    sqlite3_close_v2(raw);
    pool->Close();
    std::filesystem::remove_all(dir);
  }

  std::string dir, path;
  std::unique_ptr<korvalo::db::Pool> pool;
  korvalo::testing::FakeDialogs dialogs;
  std::unique_ptr<korvalo::Graph> graph;
  Registry registry;
  sqlite3* raw = nullptr;
};

// A function-local static: built on the first call (in CheckSameBytes, before any timing), shared
// by all benchmarks, and destroyed at exit.
Fixture& F() {
  static Fixture f;
  return f;
}

// E.g. {"name":"korvalo/internal/lead.Handler.ListLeads","args":[]}; the doubled braces are fmt's
// escape for literal braces.
std::string Body(const ListCase& c) { return fmt::format("{{\"name\":\"{}\",\"args\":[]}}", c.op); }

// Times the whole path, from the request text through Handle to the finished body. Any non-200
// answer ends the run, and the bytes counter records the last body's size.
void Ours(benchmark::State& state, const ListCase& c) {
  auto& f = F();
  const std::string request = Body(c);
  size_t bytes = 0;
  for (auto _ : state) {
    auto r = f.registry.Handle(request);
    if (r.status != 200) Die(fmt::format("{} failed: {}", c.query, r.body));
    bytes = r.body.size();
    benchmark::DoNotOptimize(r.body.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Prepare failures end the run with SQLite's own message.
sqlite3_stmt* Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    Die(fmt::format("prepare {}: {}", sql, sqlite3_errmsg(db)));
  }
  return stmt;
}

// The statement is prepared once outside the loop. Each iteration gets a new buffer with capacity
// last + last / 16 + 4096: the first iteration starts at 4096 and grows, while a previous
// 1,000,000-byte result gives 1,066,500.
void Floor(benchmark::State& state, const ListCase& c) {
  auto& f = F();
  sqlite3_stmt* stmt = Prepare(f.raw, korvalo::db::NamedQuery(c.file, c.query));
  size_t last = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buf(nullptr, last + last / 16 + 4096);
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    WriteRows(stmt, c, w);
    // Remembered so the next iteration's buffer is sized without regrowth.
    last = buf.GetSize();
    benchmark::DoNotOptimize(buf.GetString());
  }
  sqlite3_finalize(stmt);
  state.counters["bytes"] = static_cast<double>(last);
}

// The aggregate returns the whole array as one row. Its text is copied into a std::string so the
// reference, like ours, ends with an owned body.
void GroupArray(benchmark::State& state, const ListCase& c) {
  auto& f = F();
  sqlite3_stmt* stmt = Prepare(f.raw, GroupArraySql(c));
  size_t bytes = 0;
  for (auto _ : state) {
    if (sqlite3_step(stmt) != SQLITE_ROW) Die(sqlite3_errmsg(f.raw));
    std::string body(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Ours must answer with exactly the floor's bytes, or the ratio means nothing.
void CheckSameBytes(const ListCase& c) {
  // Runs once per case before registration, with a default-sized buffer and its own freshly
  // prepared statement.
  auto& f = F();
  auto r = f.registry.Handle(Body(c));
  if (r.status != 200) Die(fmt::format("{} failed: {}", c.query, r.body));
  sqlite3_stmt* stmt = Prepare(f.raw, korvalo::db::NamedQuery(c.file, c.query));
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  WriteRows(stmt, c, w);
  sqlite3_finalize(stmt);
  if (r.body != std::string_view(buf.GetString(), buf.GetSize())) {
    Die(fmt::format("{}: the response differs from the floor's bytes", c.query));
  }
}

// Registers three benchmarks per case, named name/ours, name/floor and name/json_group_array;
// RatioReporter pairs them by the part before the last slash. The lambdas hold c by reference,
// which is fine because each case is a namespace-scope constant.
void Register(const char* name, const ListCase& c) {
  benchmark::RegisterBenchmark(fmt::format("{}/ours", name).c_str(), [&c](benchmark::State& s) {
    Ours(s, c);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(fmt::format("{}/floor", name).c_str(), [&c](benchmark::State& s) {
    Floor(s, c);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(fmt::format("{}/json_group_array", name).c_str(),
                               [&c](benchmark::State& s) { GroupArray(s, c); })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

// args copies argv so extra flags can be inserted before the benchmark library parses them.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.starts_with("--seed-db=")) {
      // 10 is the length of "--seed-db=". Seeding returns before the Fixture is ever built, so no
      // temporary folder is made.
      Seed(std::string(a.substr(10)));
      return 0;
    }
  }
  // All four byte checks run before anything is registered, so a mismatch ends the program before
  // any timing.
  for (const ListCase* c : {&kAppsCase, &kRoundsCase, &kLeadsCase, &kChangesCase}) {
    CheckSameBytes(*c);
  }
  Register("ListJobApplications_10k", kAppsCase);
  Register("ListAllInterviewRounds_30k", kRoundsCase);
  Register("ListLeads_10k", kLeadsCase);
  Register("ListAllApplicationStatusChanges_40k", kChangesCase);
  // Ours and the floors alternate, so a busy moment of the machine lands on
  // all of them; medians of the repetitions decide.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string reps = "--benchmark_repetitions=9";
  // The two flags go right after the program name, ahead of the user's own arguments; interleave
  // and reps live until main returns, past Initialize.
  args.insert(args.begin() + 1, {interleave.data(), reps.data()});
  int n = static_cast<int>(args.size());
  // Each case_name must equal the prefix before the slash in the names passed to Register, or
  // Finalize prints no goal line for it.
  const std::vector<korvalo::bench::Goal> goals{
      {"ListJobApplications_10k", "ListJobApplications in process vs row-writer floor", 1.3},
      {"ListAllInterviewRounds_30k", "ListAllInterviewRounds in process vs row-writer floor", 1.3},
      {"ListLeads_10k", "ListLeads in process vs row-writer floor", 1.3},
      {"ListAllApplicationStatusChanges_40k",
       "ListAllApplicationStatusChanges in process vs row-writer floor", 1.3},
  };
  return korvalo::bench::RunWithRatios(n, args.data(), goals);
}
