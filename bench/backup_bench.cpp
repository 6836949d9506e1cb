// A snapshot of the database (10,000 applications, 30,000 rounds, 10,000
// leads, seeded by korvalo_bench_lists --seed-db beside this program) against
// the floor `sqlite3 <db> ".backup <file>"` on the same file, process start
// included; goal at most 1.2. And ListJobApplications through the bridge
// registry while snapshots run one after another on another thread, against
// the same call with none running; goal at most 1.5.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "graph.hpp"
#include "internal/backup/service.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace {

namespace fs = std::filesystem;

// Prints the reason with the program's name to stderr and exits with status 1. Setup and every
// timed loop use it, so a failed snapshot, seed or call ends the run instead of producing a timing
// for work that never happened.
[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "korvalo_bench_backup: %s\n", why.c_str());
  std::exit(1);
}

// main sets this from argv[0] before the first call to F(). The Fixture constructor uses it to
// find korvalo_bench_lists in the same folder, so it must be set before anything touches F().
std::string g_self_dir;

// One seeded database shared by all four benchmarks, with the backup service, the graph and the
// bridge registry all built over the same pool.
struct Fixture {
  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "korvalo-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) Die("cannot make a temporary folder");
    dir = tmpl;
    path = dir + "/korvalo.db";
    // Both paths are single-quoted for the shell, so a temp folder with spaces still works. Any
    // nonzero exit from the seeding program stops the run.
    const std::string seed = fmt::format("'{}/korvalo_bench_lists' --seed-db='{}'", g_self_dir, path);
    if (std::system(seed.c_str()) != 0) Die("seeding failed: " + seed);
    auto opened = korvalo::db::Open(path);
    if (!opened) Die("open " + path + ": " + opened.error().message);
    pool = std::move(*opened);
    // The service writes its snapshots into the folder that FolderFor derives from the database
    // path. Snapshot and SnapshotOurs delete that folder after each one, so every Create starts
    // from an empty folder.
    service = std::make_unique<korvalo::backup::Service>(*pool, korvalo::backup::FolderFor(path));
    graph = std::make_unique<korvalo::Graph>(*pool, dialogs);
    graph->Register(registry);
  }
  // The graph and the service are released before the pool is closed because both were built on
  // *pool. Only after that is the whole temp folder removed.
  ~Fixture() {
    graph.reset();
    service.reset();
    pool->Close();
    fs::remove_all(dir);
  }

  // Makes one snapshot and removes it again, so each starts alike.
  void Snapshot() {
    auto e = service->Create(korvalo::backup::kManual);
    if (!e) Die(e.error().message);
    fs::remove_all(service->folder());
  }

  std::string dir, path;
  std::unique_ptr<korvalo::db::Pool> pool;
  std::unique_ptr<korvalo::backup::Service> service;
  korvalo::testing::FakeDialogs dialogs;
  std::unique_ptr<korvalo::Graph> graph;
  korvalo::bridge::Registry registry;
};

// A function-local static, so it is built on the first call. main makes that call before
// registering anything, which keeps seeding and opening out of every measurement.
Fixture& F() {
  static Fixture f;
  return f;
}

// Only Create is timed. Deleting the snapshot folder runs with timing paused, so this side and the
// floor both time the copy alone.
void SnapshotOurs(benchmark::State& state) {
  auto& f = F();
  for (auto _ : state) {
    auto e = f.service->Create(korvalo::backup::kManual);
    if (!e) Die(e.error().message);
    state.PauseTiming();
    fs::remove_all(f.service->folder());
    state.ResumeTiming();
  }
}

void SnapshotFloor(benchmark::State& state) {
  auto& f = F();
  const std::string out = f.dir + "/floor.db";
  // Runs through std::system, so each iteration pays for a shell plus a sqlite3 process start on
  // top of the copy. The output file is removed untimed so the next .backup writes a fresh file.
  const std::string cmd = fmt::format("sqlite3 '{}' '.backup {}'", f.path, out);
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) Die("failed: " + cmd);
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
  }
}

constexpr std::string_view kList =
    R"({"name":"korvalo/internal/jobapplication.Handler.ListJobApplications","args":[]})";

// With during_snapshots set, a second thread takes snapshots back to back. The timed loop waits
// until at least one snapshot has finished, so it starts only once the background work is really
// under way.
void List(benchmark::State& state, bool during_snapshots) {
  auto& f = F();
  std::atomic<bool> stop{false};
  std::atomic<int> snapshots{0};
  std::thread busy;
  if (during_snapshots) {
    // The thread captures f, stop and snapshots by reference. It must therefore be joined before
    // List returns, since stop and snapshots are locals of this call.
    busy = std::thread([&] {
      while (!stop) {
        f.Snapshot();
        ++snapshots;
      }
    });
    while (snapshots == 0) std::this_thread::yield();
  }
  for (auto _ : state) {
    auto r = f.registry.Handle(kList);
    if (r.status != 200) Die("ListJobApplications failed: " + r.body);
    benchmark::DoNotOptimize(r.body.data());
  }
  // stop is only read between snapshots, so the join waits for the snapshot in progress to finish.
  // This happens after the timed loop and does not count.
  stop = true;
  if (busy.joinable()) busy.join();
  // The counter reports how many snapshots overlapped the list calls, which shows whether the two
  // really ran at the same time.
  if (during_snapshots) state.counters["snapshots"] = static_cast<double>(snapshots.load());
}

}  // namespace

int main(int argc, char** argv) {
  g_self_dir = fs::absolute(fs::path(argv[0])).parent_path().string();
  // Builds the fixture up front: seeding happens once, outside any timing, and a setup failure
  // stops the program before any benchmark is registered.
  F();
  benchmark::RegisterBenchmark("Snapshot_10k/ours", SnapshotOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Snapshot_10k/floor", SnapshotFloor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ListDuringSnapshot_10k/ours",
                               [](benchmark::State& s) { List(s, true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ListDuringSnapshot_10k/floor",
                               [](benchmark::State& s) { List(s, false); })
      ->Unit(benchmark::kMillisecond);
  // Each goal names the prefix shared by an /ours and a /floor benchmark registered above,
  // together with the largest ratio allowed.
  const std::vector<korvalo::bench::Goal> goals{
      {"Snapshot_10k", "snapshot vs sqlite3 .backup", 1.2},
      {"ListDuringSnapshot_10k", "ListJobApplications during a snapshot vs alone", 1.5},
  };
  return korvalo::bench::RunWithRatios(argc, argv, goals);
}
