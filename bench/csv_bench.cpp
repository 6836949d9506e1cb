// CSV import and export against floors measured in the same run:
//
// ImportLeads_10k: Service::ImportCSV on the bytes of a 10,000-row lead file
//   (reading, trimming, one autocommit insert per row through the pool and
//   the lead Queries) against 10,000 autocommit INSERTs of the same, already
//   parsed rows through one prepared statement of the raw SQLite C API, on the
//   same database file. The wall time is the disk's commit cost.
// Export_10kApps_30kRounds: ExportToCSV (both lists read through the
//   services, both files built and written) against the same two SELECTs
//   stepped through the raw C API, each column appended by a minimal writer
//   with the same quoting rule, written to the same two files.
// ImportPolled_10k: the bound ImportLeadsFromCSV through the bridge registry
//   (picker answered at once, report box a fake) while another thread asks
//   ImportProgress through the registry four times a second, against the same
//   call with nobody asking. Goal at most 1.05.
// ExportLeads_10k: ExportLeadsCSV of 10,000 leads against their SELECT
//   stepped through the raw C API into the floor's writer, to the same file.
//   Goal at most 1.2.
//
// `korvalo_bench_csv --fsync-probe=ours|floor --rows=N` runs one import of N
// rows outside the benchmark and exits, so that strace can count its fsyncs
// (bench/csv_fsync.sh).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/export/handler.hpp"
#include "internal/lead/handler.hpp"
#include "internal/lead/service.hpp"
#include "internal/sys/file.hpp"
#include "internal/testing/fake_dialogs.hpp"
#include "internal/text/csv_reader.hpp"
#include "internal/text/trim.hpp"
#include "internal/text/utf8.hpp"

namespace {

// kImportRows sets the rows in the lead file and the "rows" counter. The other three counts set
// how many applications, rounds and leads the export fixture seeds.
constexpr int kImportRows = 10000;
constexpr int kApps = 10000;
// Three rounds per application: the seeding loop hands out job_application_id 1 + i % kApps, so i
// = 0, 10000 and 20000 all go to application 1.
constexpr int kRounds = 30000;
constexpr int kLeads = 10000;

// Prints what failed and exits with status 1. It is used both in setup and for every result check,
// including inside timed loops.
void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "bench setup failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// A folder for the databases, on the same file system as the user's
// configuration folder would be (the temp folder here).
std::string MakeDir() {
  // mkdtemp replaces the trailing XXXXXX in the buffer in place. That is why a writable
  // std::string's data() is passed and the same string is returned.
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvalo-bench-csv-XXXXXX").string();
  Check(mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
  return tmpl;
}

// --- Import -----------------------------------------------------------------

std::string LeadFile(int rows) {
  // Builds the file in memory with a 7-column header. Each row's business name is quoted, with
  // doubled quotes and a comma inside, and the category has spaces around it. The last column is
  // empty whenever i % 3 == 0, so rows 0, 3, 6 and so on get no project type.
  std::string csv =
      "business_name,category,location,contact_channel,contact_handle,source,project_type\n";
  for (int i = 0; i < rows; ++i) {
    csv += fmt::format(
        "\"Bistro \"\"Centraal\"\", {}\", Restaurant ,Utrecht,Instagram,@bistro{},"
        "Google Maps,{}\n",
        i, i, i % 3 == 0 ? "" : "Website redesign");
  }
  return csv;
}

// The rows of a lead file as the import stores them: trimmed, empty as null.
struct Row {
  // The first column, which the floor always binds as text.
  std::string name;
  // The other six columns in file order. An entry stays empty when its trimmed value is empty, and
  // the floor binds NULL for it.
  std::optional<std::string> fields[6];
};

// The first Read consumes the header. Each later record must have at least 7 fields, since rec[6]
// is read unchecked; LeadFile always writes 7. A read error is treated like end of input through
// value_or(false), so it ends the loop.
std::vector<Row> ParseRows(std::string_view csv) {
  korvalo::text::CsvReader r(csv);
  std::vector<std::string> rec;
  std::vector<Row> rows;
  Check(r.Read(&rec).value_or(false), "header");
  while (r.Read(&rec).value_or(false)) {
    Row row;
    row.name = std::string(korvalo::text::TrimSpace(rec[0]));
    for (int i = 0; i < 6; ++i) {
      std::string_view t = korvalo::text::TrimSpace(rec[static_cast<size_t>(i) + 1]);
      if (!t.empty()) row.fields[i] = std::string(t);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

struct ImportFixture {
  // dir, csv and parsed are initialised in their declaration order below. csv therefore exists
  // before ParseRows reads it, and reordering those members would break this.
  explicit ImportFixture(int rows) : dir(MakeDir()), csv(LeadFile(rows)), parsed(ParseRows(csv)) {
    auto p = korvalo::db::Open(dir + "/korvalo.db");
    Check(p.has_value(), "open");
    pool = std::move(*p);
    queries = std::make_unique<korvalo::lead::Queries>(korvalo::lead::New(*pool));
    service = std::make_unique<korvalo::lead::Service>(korvalo::lead::NewService(*queries));
    // A second connection to the same file outside the pool. The floor's inserts and Clear run
    // through it.
    Check(sqlite3_open_v2((dir + "/korvalo.db").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK,
          "raw open");
    // SQLite turns foreign key enforcement on per connection, and it is off by default, so it is
    // enabled here for the raw connection.
    Check(sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) == SQLITE_OK,
          "pragma");
    // Prepared once and reused for every row. Status is fixed, deal value, follow-up date and
    // notes are NULL, and placeholders 1 to 8 are the name, the six optional columns and
    // last_update_date.
    Check(sqlite3_prepare_v2(raw,
                             "INSERT INTO leads (business_name, category, location, "
                             "contact_channel, contact_handle, source, project_type, status, "
                             "deal_value, next_follow_up_date, notes, last_update_date) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, 'Scraped', NULL, NULL, NULL, ?)",
                             -1, &insert, nullptr) == SQLITE_OK,
          "prepare");
  }
  // The statement is finalised before its connection is closed. The service and queries go before
  // the pool they were built on is closed, and the folder is removed last, with errors ignored.
  ~ImportFixture() {
    sqlite3_finalize(insert);
    sqlite3_close_v2(raw);
    service.reset();
    queries.reset();
    pool->Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Deletes every lead through the raw connection so each iteration of either side imports into an
  // empty table. It runs with timing paused.
  void Clear() {
    Check(sqlite3_exec(raw, "DELETE FROM leads", nullptr, nullptr, nullptr) == SQLITE_OK, "clear");
  }

  // Fails the run if the import skipped any row, so both sides always insert the same number of
  // rows. Returns the count the import reports.
  int64_t Ours() {
    auto r = service->ImportCSV(csv);
    Check(r && r->Skipped.empty(), "import");
    return r->Imported;
  }

  // No BEGIN is issued, so each sqlite3_step commits on its own. That matches the one autocommit
  // per row of the import it is compared with. The same last_update_date string is bound for every
  // row.
  int64_t Floor() {
    const std::string today = "2026-01-01";
    for (const Row& row : parsed) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so the binding does not depend
      // on the row's string staying alive.
      sqlite3_bind_text(insert, 1, row.name.data(), static_cast<int>(row.name.size()),
                        SQLITE_TRANSIENT);
      for (int i = 0; i < 6; ++i) {
        // Field i goes to placeholder i + 2 because placeholder 1 holds the name. For example,
        // fields[5], the project type, binds to placeholder 7.
        if (row.fields[i]) {
          sqlite3_bind_text(insert, i + 2, row.fields[i]->data(),
                            static_cast<int>(row.fields[i]->size()), SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_null(insert, i + 2);
        }
      }
      sqlite3_bind_text(insert, 8, today.data(), static_cast<int>(today.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(insert) == SQLITE_DONE, sqlite3_errmsg(raw));
      // Reset makes the statement steppable again. Old bindings survive a reset, but every
      // placeholder is bound again for each row, so nothing carries over between rows.
      sqlite3_reset(insert);
    }
    return static_cast<int64_t>(parsed.size());
  }

  std::string dir;
  std::string csv;
  std::vector<Row> parsed;
  std::unique_ptr<korvalo::db::Pool> pool;
  std::unique_ptr<korvalo::lead::Queries> queries;
  std::unique_ptr<korvalo::lead::Service> service;
  sqlite3* raw = nullptr;
  sqlite3_stmt* insert = nullptr;
};

// A lazily built static shared by BM_Import and BM_ImportPolled. FsyncProbe builds its own
// instance with its own row count instead.
ImportFixture& Import() {
  static ImportFixture f(kImportRows);
  return f;
}

// Each call either runs ImportCSV or runs the raw inserts over the same rows. Clearing the table
// is untimed, and DoNotOptimize keeps the returned count alive.
void BM_Import(benchmark::State& state, bool ours) {
  auto& f = Import();
  for (auto _ : state) {
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ours ? f.Ours() : f.Floor());
  }
  state.counters["rows"] = kImportRows;
}

// The bound import through the registry, with or without a poller asking
// for its progress every 250 ms meanwhile (as the page does).
void BM_ImportPolled(benchmark::State& state, bool polled) {
  // The lead file is written once, on the first call, and the polled and unpolled runs then share
  // it. Capturing f by reference is sound because f is a static.
  auto& f = Import();
  static const std::string path = [&] {
    std::string p = f.dir + "/leads.csv";
    Check(korvalo::sys::ReplaceFile(p, f.csv).has_value(), "write lead file");
    return p;
  }();
  // The dialogs, handler and registry are rebuilt on each benchmark call but outside the timed
  // loop, so registering the handler is never measured.
  korvalo::testing::FakeDialogs dialogs;
  korvalo::lead::Handler handler = korvalo::lead::NewHandler(*f.service, dialogs);
  korvalo::bridge::Registry registry;
  handler.Register(registry);
  for (auto _ : state) {
    state.PauseTiming();
    f.Clear();
    // Set before each call so the file picker in ImportLeadsFromCSV receives the lead file's path
    // without waiting for a user.
    dialogs.Answer(path);
    state.ResumeTiming();
    // The poller thread is started inside the timed region on purpose. The measurement then
    // includes everything the page's progress requests add to the import.
    std::atomic<bool> done{false};
    std::thread poller;
    if (polled) {
      poller = std::thread([&] {
        while (!done.load()) {
          auto r = registry.Handle(
              R"({"name":"korvalo/internal/lead.Handler.ImportProgress","args":[]})");
          Check(r.status == 200, "progress");
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
      });
    }
    auto r =
        registry.Handle(R"({"name":"korvalo/internal/lead.Handler.ImportLeadsFromCSV","args":[]})");
    done.store(true);
    if (poller.joinable()) poller.join();
    // The whole body must match: every row imported and Skipped null. With 10,000 rows it is
    // {"Imported":10000,"Skipped":null}. The doubled braces in the format string become literal
    // braces.
    Check(r.status == 200 &&
              r.body == fmt::format(R"({{"Imported":{},"Skipped":null}})", kImportRows),
          "import " + r.body);
  }
  state.counters["rows"] = kImportRows;
}

// --- Export -----------------------------------------------------------------

constexpr const char* kAppsSelect =
    "SELECT id, company_name, position, source_platform, job_url, location_type, "
    "employment_type, status, applied_date, last_update_date, next_action_date, cv_version, "
    "cover_letter_note, highlighted_project, salary_range, priority, contact_name, "
    "contact_channel, notes, created_at, updated_at, city FROM job_applications "
    "ORDER BY applied_date DESC, id DESC";
// 15 columns, all of which FloorLeads writes out under a 15-name header.
constexpr const char* kLeadsSelect =
    "SELECT id, business_name, category, location, contact_channel, contact_handle, source, "
    "project_type, status, deal_value, next_follow_up_date, notes, last_update_date, "
    "created_at, updated_at FROM leads ORDER BY created_at DESC, id DESC";
// 7 columns, written in full by Floor under the rounds header.
constexpr const char* kRoundsSelect =
    "SELECT id, job_application_id, round_type, round_date, result, notes, created_at "
    "FROM interview_rounds ORDER BY job_application_id ASC, id ASC";

// The floor's own field writer: the same quoting rule, written plainly.
void FloorField(std::string& out, const char* p, size_t n) {
  // Quotes a field when its first character is whitespace, when it equals backslash-dot, or when
  // it contains a comma, quote, CR or LF. An empty field is never quoted. For example, a,b becomes
  // "a,b", and a value with a leading space, like the seeded contact_name, gets quotes as well.
  std::string_view f(p, n);
  bool quote = false;
  if (!f.empty()) {
    // ASCII bytes are tested directly; '\t' through '\r' covers tab, LF, VT, FF and CR. Only a
    // first byte of 0x80 or above is decoded as a UTF-8 rune and checked with IsSpace.
    const auto c = static_cast<unsigned char>(f[0]);
    bool space = c < 0x80 ? (c == ' ' || (c >= '\t' && c <= '\r'))
                          : korvalo::text::IsSpace(korvalo::text::DecodeRune(f).value);
    quote = space || f == "\\." || f.find_first_of(",\"\r\n") != std::string_view::npos;
  }
  if (!quote) {
    out.append(f);
    return;
  }
  out.push_back('"');
  // Inside quotes, each double quote is written twice: ab"c becomes "ab""c".
  for (char ch : f) {
    if (ch == '"') out.push_back('"');
    out.push_back(ch);
  }
  out.push_back('"');
}

void FloorWrite(const std::string& path, const std::string& data) {
  // O_TRUNC lets every iteration overwrite the previous file. The whole buffer must go out in a
  // single write call, or the check stops the run.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "floor open");
  Check(::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()), "floor write");
  Check(::close(fd) == 0, "floor close");
}

struct ExportFixture {
  // out is the folder that the fake dialog hands to both exports, so ours and the floor write the
  // same file names.
  ExportFixture() : dir(MakeDir()), out(dir + "/out") {
    std::filesystem::create_directory(out);
    auto p = korvalo::db::Open(dir + "/korvalo.db");
    Check(p.has_value(), "open");
    pool = std::move(*p);
    {  // one held connection, given back at the end of the scope
      auto conn = pool->Acquire();
      Check(conn.has_value() && conn->ExecScript("BEGIN").has_value(), "begin");
      // Months run 1 + i % 12 and days 1 + i % 28, so every day is valid in every month. For
      // example, i = 13 gives month 2, day 14.
      for (int i = 0; i < kApps; ++i) {
        auto r = conn->Exec(
            "INSERT INTO job_applications (company_name, position, source_platform, job_url, "
            "location_type, city, employment_type, status, applied_date, last_update_date, "
            "next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, "
            "priority, contact_name, contact_channel, notes) VALUES (?, ?, 'LinkedIn', ?, "
            "'Hybrid', "
            "'Rotterdam', 'Full-time', 'Interview', ?, ?, ?, 'cv-2025-backend-v3', "
            "'Mentioned the open-source work, and the move', 'Realtime ledger service', "
            "'EUR 70-85k', 'High', ' Sanne de Vries', 'email', ?)",
            {fmt::format("Northwind Logistics {}", i), std::string_view("Senior Backend Engineer"),
             fmt::format("https://careers.northwind.example/jobs/{}-senior-backend", 100000 + i),
             fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28),
             fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + (i + 3) % 28),
             fmt::format("2025-{:02d}-{:02d}", 1 + (i + 1) % 12, 1 + i % 28),
             std::string_view("Second call went well; they asked for a \"system design\" take-home "
                              "about event sourcing.\nFollow up after the holidays.")});
        Check(r.has_value(), "insert application");
      }
      for (int i = 0; i < kRounds; ++i) {
        auto r = conn->Exec(
            "INSERT INTO interview_rounds (job_application_id, round_type, round_date, result, "
            "notes) VALUES (?, 'Technical interview', ?, 'Passed', 'Pairing on a small refactor')",
            {int64_t{1 + i % kApps}, fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28)});
        Check(r.has_value(), "insert round");
      }
      for (int i = 0; i < kLeads; ++i) {
        // Each lead's notes hold a quote and a newline, so every exported lead row goes through
        // the quoting path.
        auto r = conn->Exec(
            "INSERT INTO leads (business_name, category, location, contact_channel, "
            "contact_handle, source, project_type, status, deal_value, next_follow_up_date, "
            "notes, last_update_date) VALUES (?, 'Restaurant', 'Padang', 'WhatsApp', ?, "
            "'Google Maps', 'Website', 'Contacted', '4500000', ?, ?, '2025-06-01')",
            {fmt::format("Warung Sederhana {}", i), fmt::format("0812{:07d}", i),
             fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28),
             std::string_view("Asked for a menu site, \"with online orders\".\nCall back.")});
        Check(r.has_value(), "insert lead");
      }
      Check(conn->ExecScript("COMMIT").has_value(), "commit");
    }

    job_queries =
        std::make_unique<korvalo::jobapplication::Queries>(korvalo::jobapplication::New(*pool));
    job_service = std::make_unique<korvalo::jobapplication::Service>(
        korvalo::jobapplication::NewService(*job_queries));
    round_queries =
        std::make_unique<korvalo::interviewround::Queries>(korvalo::interviewround::New(*pool));
    round_service = std::make_unique<korvalo::interviewround::Service>(
        korvalo::interviewround::NewService(*round_queries));
    lead_queries = std::make_unique<korvalo::lead::Queries>(korvalo::lead::New(*pool));
    lead_service =
        std::make_unique<korvalo::lead::Service>(korvalo::lead::NewService(*lead_queries));
    handler = std::make_unique<korvalo::csvexport::Handler>(
        korvalo::csvexport::NewHandler(*job_service, *round_service, *lead_service, dialogs));

    // Opened after the seed has been committed. Each of the three selects is prepared once and
    // reset after every pass by FloorFile.
    Check(sqlite3_open_v2((dir + "/korvalo.db").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK,
          "raw open");
    Check(sqlite3_prepare_v2(raw, kAppsSelect, -1, &apps, nullptr) == SQLITE_OK, "prepare apps");
    Check(sqlite3_prepare_v2(raw, kRoundsSelect, -1, &rounds, nullptr) == SQLITE_OK,
          "prepare rounds");
    Check(sqlite3_prepare_v2(raw, kLeadsSelect, -1, &leads, nullptr) == SQLITE_OK, "prepare leads");
  }
  // The statements are finalised before the raw connection is closed, and the handler is released
  // before the pool is closed.
  ~ExportFixture() {
    sqlite3_finalize(leads);
    sqlite3_finalize(apps);
    sqlite3_finalize(rounds);
    sqlite3_close_v2(raw);
    handler.reset();
    pool->Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Points the folder picker at out, then returns the size of what ExportToCSV gives back as the
  // benchmark's bytes figure. The error message is only read when the call failed.
  size_t Ours() {
    dialogs.Answer(out);
    auto r = handler->ExportToCSV();
    Check(r.has_value(), r ? "" : r.error().message);
    return r->size();
  }

  // Steps stmt and writes columns [0, cols) of every row under header.
  static std::string FloorFile(sqlite3_stmt* stmt, int cols, std::string_view header,
                               size_t guess) {
    std::string buf;
    buf.reserve(guess);
    buf.append(header);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      for (int c = 0; c < cols; ++c) {
        if (c) buf.push_back(',');
        // sqlite3_column_text runs before sqlite3_column_bytes, so the byte count is that of the
        // text form just produced, including numbers converted to text.
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        FloorField(buf, t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
      }
      buf.push_back('\n');
    }
    Check(rc == SQLITE_DONE, "step");
    sqlite3_reset(stmt);
    return buf;
  }

  size_t Floor() {
    // Writes 21 of the 22 selected columns. city, last in kAppsSelect, is left out, and the header
    // lists the same 21 names.
    std::string a = FloorFile(
        apps, 21,
        "id,company_name,position,source_platform,job_url,location_type,employment_type,status,"
        "applied_date,last_update_date,next_action_date,cv_version,cover_letter_note,"
        "highlighted_project,salary_range,priority,contact_name,contact_channel,notes,"
        "created_at,updated_at\n",
        (kApps + 1) * 256);
    std::string r = FloorFile(
        rounds, 7, "id,job_application_id,round_type,round_date,result,notes,created_at\n",
        (kRounds + 1) * 96);
    // Both files are written only after both have been built, each with one write.
    FloorWrite(out + "/job_applications.csv", a);
    FloorWrite(out + "/interview_rounds.csv", r);
    return a.size() + r.size();
  }

  size_t OursLeads() {
    dialogs.Answer(out);
    auto r = handler->ExportLeadsCSV();
    Check(r.has_value(), r ? "" : r.error().message);
    return r->size();
  }

  // Writes all 15 lead columns to leads.csv in out, the same name the byte comparison in
  // BM_ExportLeads reads back.
  size_t FloorLeads() {
    std::string l = FloorFile(leads, 15,
                              "id,business_name,category,location,contact_channel,contact_handle,"
                              "source,project_type,status,deal_value,next_follow_up_date,notes,"
                              "last_update_date,created_at,updated_at\n",
                              (kLeads + 1) * 256);
    FloorWrite(out + "/leads.csv", l);
    return l.size();
  }

  std::string dir, out;
  std::unique_ptr<korvalo::db::Pool> pool;
  korvalo::testing::FakeDialogs dialogs;
  std::unique_ptr<korvalo::jobapplication::Queries> job_queries;
  std::unique_ptr<korvalo::jobapplication::Service> job_service;
  std::unique_ptr<korvalo::interviewround::Queries> round_queries;
  std::unique_ptr<korvalo::interviewround::Service> round_service;
  std::unique_ptr<korvalo::lead::Queries> lead_queries;
  std::unique_ptr<korvalo::lead::Service> lead_service;
  std::unique_ptr<korvalo::csvexport::Handler> handler;
  sqlite3* raw = nullptr;
  sqlite3_stmt* apps = nullptr;
  sqlite3_stmt* rounds = nullptr;
  sqlite3_stmt* leads = nullptr;
};

ExportFixture& Export() {
  static ExportFixture f;
  return f;
}

// Only the floor variant checks output. After its timed loop it reads the floor's applications
// file, runs our export once untimed over the same path, and requires byte-identical contents.
// Only job_applications.csv is compared.
void BM_Export(benchmark::State& state, bool ours) {
  auto& f = Export();
  size_t bytes = 0;
  // bytes keeps the figure from the last iteration; every iteration writes the same data.
  for (auto _ : state) bytes = ours ? f.Ours() : f.Floor();
  if (!ours) {
    // Both sides must write the same bytes for the comparison to mean anything.
    std::string floor_apps = korvalo::sys::ReadFile(f.out + "/job_applications.csv").value_or("");
    f.Ours();
    Check(floor_apps == korvalo::sys::ReadFile(f.out + "/job_applications.csv").value_or(""),
          "floor and ours wrote different files");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The same untimed byte comparison as BM_Export, applied here to leads.csv.
void BM_ExportLeads(benchmark::State& state, bool ours) {
  auto& f = Export();
  for (auto _ : state) benchmark::DoNotOptimize(ours ? f.OursLeads() : f.FloorLeads());
  if (!ours) {
    std::string floor_file = korvalo::sys::ReadFile(f.out + "/leads.csv").value_or("");
    f.OursLeads();
    Check(floor_file == korvalo::sys::ReadFile(f.out + "/leads.csv").value_or(""),
          "floor and ours wrote different leads files");
  }
  state.counters["rows"] = kLeads;
}

// One iteration of wall time per repetition. A single pass is 10,000 separate commits, and the
// time goes to waiting on the disk rather than to CPU.
BENCHMARK_CAPTURE(BM_Import, ours, true)
    ->Name("ImportLeads_10k/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Import, floor, false)
    ->Name("ImportLeads_10k/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
// The export pairs leave the iteration count to the library, so each repetition averages over many
// passes.
BENCHMARK_CAPTURE(BM_Export, ours, true)
    ->Name("Export_10kApps_30kRounds/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, floor, false)
    ->Name("Export_10kApps_30kRounds/floor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPolled, ours, true)
    ->Name("ImportPolled_10k/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportPolled, floor, false)
    ->Name("ImportPolled_10k/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportLeads, ours, true)
    ->Name("ExportLeads_10k/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportLeads, floor, false)
    ->Name("ExportLeads_10k/floor")
    ->Unit(benchmark::kMillisecond);

// One import outside the benchmark, for counting system calls.
int FsyncProbe(const std::string& side, int rows) {
  // Builds a fresh fixture with the requested row count, separate from the static one. The stderr
  // markers fence off the single import from setup and teardown in the strace output.
  ImportFixture f(rows);
  std::fprintf(stderr, "probe start\n");  // marks the end of the setup in strace -o output
  int64_t n = side == "ours" ? f.Ours() : f.Floor();
  std::fprintf(stderr, "probe end: %lld rows\n", static_cast<long long>(n));
  return 0;
}

}  // namespace

// With --fsync-probe set, no benchmark runs. Any value other than ours runs the floor. A --rows
// value that atoi cannot read gives 0, which means a file with only a header.
int main(int argc, char** argv) {
  std::string probe;
  int rows = kImportRows;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // 14 is the length of "--fsync-probe=" and 7 the length of "--rows=", so only the value after
    // each prefix is kept.
    if (a.starts_with("--fsync-probe=")) probe = a.substr(14);
    if (a.starts_with("--rows=")) rows = std::atoi(argv[i] + 7);
  }
  if (!probe.empty()) return FsyncProbe(probe, rows);
  // The disk's commit time drifts with whatever else the machine does: run
  // the repetitions of ours and the floor interleaved, unless told otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int n = static_cast<int>(args.size());
  // Only these two pairs have goals. ImportLeads_10k and Export_10kApps_30kRounds still run, but
  // are given no limit here.
  return korvalo::bench::RunWithRatios(n, args.data(),
                                       {{"ImportPolled_10k", "import polled for progress", 1.05},
                                        {"ExportLeads_10k", "export of 10,000 leads", 1.2}});
}
