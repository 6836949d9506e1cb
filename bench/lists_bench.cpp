// List operations through the bridge registry (from the call to the finished
// response body) against the floor of SQLite building the same JSON text
// itself in the same process: json_group_array(json_object(...)) with the same
// keys, the nested {String, Valid} objects and the same ORDER BY.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/ratio_reporter.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/graph.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace {

using korvalo::bridge::Registry;

constexpr int kApps = 10000;
constexpr int kRounds = 30000;
constexpr int kLeads = 10000;

std::string Nullable(std::string_view col) {
  return fmt::format("json_object('String', IFNULL({0}, ''), 'Valid', json(iif({0} IS NULL, "
                     "'false', 'true')))",
                     col);
}

std::string FloorSql(std::string_view table, std::initializer_list<std::pair<const char*, bool>> cols,
                     std::string_view order) {
  std::string obj = "json_object(";
  bool first = true;
  for (const auto& [c, nullable] : cols) {
    if (!first) obj += ", ";
    first = false;
    obj += fmt::format("'{}', {}", c, nullable ? Nullable(c) : std::string(c));
  }
  obj += ")";
  return fmt::format("SELECT json_group_array(json({})) FROM (SELECT * FROM {} ORDER BY {})", obj,
                     table, order);
}

struct Fixture {
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvalo-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    path = dir + "/korvalo.db";
    pool = std::move(*korvalo::db::Open(path));
    auto conn = pool->Acquire();
    std::string sql = "BEGIN;";
    (void)conn->ExecScript("BEGIN");
    for (int i = 0; i < kApps; ++i) {
      (void)conn->Exec(
          "INSERT INTO job_applications (company_name, position, source_platform, job_url, "
          "location_type, city, employment_type, status, applied_date, last_update_date, "
          "next_action_date, cv_version, cover_letter_note, highlighted_project, salary_range, "
          "priority, contact_name, contact_channel, notes) VALUES (?, ?, 'LinkedIn', ?, 'Hybrid', "
          "'Rotterdam', 'Full-time', 'Interview', ?, ?, ?, 'cv-2025-backend-v3', "
          "'Mentioned the open-source work and the move', 'Realtime ledger service', "
          "'EUR 70-85k', 'High', 'Sanne de Vries', 'email', ?)",
          {fmt::format("Northwind Logistics {}", i), std::string_view("Senior Backend Engineer"),
           fmt::format("https://careers.northwind.example/jobs/{}-senior-backend", 100000 + i),
           fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28),
           fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + (i + 3) % 28),
           fmt::format("2025-{:02d}-{:02d}", 1 + (i + 1) % 12, 1 + i % 28),
           std::string_view("Second call went well; they asked for a system design take-home "
                            "about event sourcing. Follow up after the holidays.")});
    }
    for (int i = 0; i < kRounds; ++i) {
      (void)conn->Exec(
          "INSERT INTO interview_rounds (job_application_id, round_type, round_date, result, "
          "notes) VALUES (?, 'Technical interview', ?, 'Passed', 'Pairing on a small refactor')",
          {int64_t{1 + i % kApps}, fmt::format("2025-{:02d}-{:02d}", 1 + i % 12, 1 + i % 28)});
    }
    for (int i = 0; i < kLeads; ++i) {
      (void)conn->Exec(
          "INSERT INTO leads (business_name, category, location, contact_channel, "
          "contact_handle, source, project_type, status, deal_value, next_follow_up_date, notes, "
          "last_update_date) VALUES (?, 'Restaurant', 'Utrecht', 'Instagram', '@bistro', "
          "'Google Maps', 'Website redesign', 'Contacted', 'EUR 2,500', '2025-03-01', "
          "'Owner liked the mock-up; wants online booking too.', '2025-02-20')",
          {fmt::format("Bistro Centraal {}", i)});
    }
    (void)conn->ExecScript("COMMIT");
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    graph = std::make_unique<korvalo::Graph>(*pool, dialogs);
    graph->Register(registry);
  }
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

Fixture& F() {
  static Fixture f;
  return f;
}

void Ours(benchmark::State& state, const char* op) {
  auto& f = F();
  std::string body = fmt::format("{{\"name\":\"{}\",\"args\":[]}}", op);
  size_t bytes = 0;
  for (auto _ : state) {
    auto r = f.registry.Handle(body);
    if (r.status != 200) state.SkipWithError(r.body.c_str());
    bytes = r.body.size();
    benchmark::DoNotOptimize(r.body.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Floor(benchmark::State& state, const std::string& sql) {
  auto& f = F();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(f.raw, sql.c_str(), -1, &stmt, nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(f.raw));
    std::string body(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  state.counters["bytes"] = static_cast<double>(bytes);
}

const std::string kAppsFloor = FloorSql(
    "job_applications",
    {{"id", false}, {"company_name", false}, {"position", false}, {"source_platform", true},
     {"job_url", true}, {"location_type", true}, {"employment_type", true}, {"status", false},
     {"applied_date", false}, {"last_update_date", true}, {"next_action_date", true},
     {"cv_version", true}, {"cover_letter_note", true}, {"highlighted_project", true},
     {"salary_range", true}, {"priority", true}, {"contact_name", true},
     {"contact_channel", true}, {"notes", true}, {"created_at", false}, {"updated_at", false},
     {"city", true}},
    "applied_date DESC, id DESC");
const std::string kRoundsFloor = FloorSql(
    "interview_rounds",
    {{"id", false}, {"job_application_id", false}, {"round_type", false}, {"round_date", true},
     {"result", true}, {"notes", true}, {"created_at", false}},
    "job_application_id ASC, id ASC");
const std::string kLeadsFloor = FloorSql(
    "leads",
    {{"id", false}, {"business_name", false}, {"category", true}, {"location", true},
     {"contact_channel", true}, {"contact_handle", true}, {"source", true},
     {"project_type", true}, {"status", false}, {"deal_value", true},
     {"next_follow_up_date", true}, {"notes", true}, {"last_update_date", true},
     {"created_at", false}, {"updated_at", false}},
    "created_at DESC, id DESC");

void BM_Apps_Ours(benchmark::State& s) {
  Ours(s, "korvalo/internal/jobapplication.Handler.ListJobApplications");
}
void BM_Apps_Floor(benchmark::State& s) { Floor(s, kAppsFloor); }
void BM_Rounds_Ours(benchmark::State& s) {
  Ours(s, "korvalo/internal/interviewround.Handler.ListAllInterviewRounds");
}
void BM_Rounds_Floor(benchmark::State& s) { Floor(s, kRoundsFloor); }
void BM_Leads_Ours(benchmark::State& s) { Ours(s, "korvalo/internal/lead.Handler.ListLeads"); }
void BM_Leads_Floor(benchmark::State& s) { Floor(s, kLeadsFloor); }

BENCHMARK(BM_Apps_Ours)->Name("ListJobApplications_10k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Apps_Floor)->Name("ListJobApplications_10k/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rounds_Ours)->Name("ListAllInterviewRounds_30k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rounds_Floor)->Name("ListAllInterviewRounds_30k/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leads_Ours)->Name("ListLeads_10k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leads_Floor)->Name("ListLeads_10k/floor")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvalo::bench::RunWithRatios(argc, argv); }
