// Peak memory of the lead import on a large file of bad rows, against the
// file's own size: ImportLeadsFromCSV (picker answered, whole file read,
// ImportCSV, the report built and shown) in a fresh child process, the growth
// of its peak resident size over its size before the call, divided by the
// growth that reading the same file alone gives (the floor: the file's bytes
// in memory). Two files of about 50 MB, every row skipped: short records of
// two fields ("expected 7 columns") and records with a stray quote (a parse
// error each); and a file of 100,000 good leads, every row imported. Goal: at
// most 2.0 for each.
//
//   korvalo_bench_import_memory [--rows=N]    (default 8,800,000 rows a bad
//                                             file; the good one has 100,000)
//
// Other arguments (--benchmark_*, given by scripts/run-bench) are ignored.

#include <fmt/format.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "internal/db/open.hpp"
#include "internal/lead/handler.hpp"
#include "internal/lead/service.hpp"
#include "internal/sys/file.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "bench failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}

// Runs work in a child process and returns how far its peak resident size
// rose above its resident size just before, in bytes.
long PeakGrowth(const std::function<void()>& work) {
  int fds[2];
  Check(pipe(fds) == 0, "pipe");
  pid_t pid = fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    long before = StatusKb("VmRSS");
    work();
    long grown = (StatusKb("VmHWM") - before) * 1024;
    _exit(write(fds[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
  }
  long grown = -1;
  Check(read(fds[0], &grown, sizeof grown) == sizeof grown, "child result");
  int status = 0;
  waitpid(pid, &status, 0);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "child exit");
  close(fds[0]);
  close(fds[1]);
  return grown;
}

}  // namespace

int main(int argc, char** argv) {
  long rows = 8800000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rows=", 7) == 0) rows = std::strtol(argv[i] + 7, nullptr, 10);
  }
  // In memory where the system has it: each imported lead commits on its
  // own, and 100,000 commits to a disk take tens of minutes on a busy
  // machine. SQLite maps no file pages, so the file's place leaves the
  // process's resident size as it is.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "korvalo-bench-import-XXXXXX").string();
  Check(mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
  const std::string dir = tmpl;
  auto pool = korvalo::db::Open(dir + "/korvalo.db");
  Check(pool.has_value(), "open database");
  auto queries = korvalo::lead::New(**pool);
  auto service = korvalo::lead::NewService(queries);

  struct Kind {
    const char* name;
    const char* row;  // after "Bistro Centraal N" when imported
    long rows;
    bool imported;  // every row imported, or every row skipped
  };
  const Kind kinds[] = {
      {"import memory, 50 MB of 2-field rows", "ab,cd\n", rows, false},
      {"import memory, 50 MB of stray-quote rows", "ab\"cd\n", rows, false},
      {"import memory, 100,000 good rows",
       ",Restaurant,Utrecht,Instagram,@bistro,Google Maps,Website redesign\n", 100000, true},
  };
  for (const Kind& k : kinds) {
    const std::string path = dir + "/leads.csv";
    {
      std::ofstream out(path, std::ios::binary);
      out << "business_name,category,location,contact_channel,contact_handle,source,project_type\n";
      for (long i = 0; i < k.rows; ++i) {
        if (k.imported) out << "Bistro Centraal " << i;
        out << k.row;
      }
      Check(out.good(), "write the file");
    }
    const auto size = static_cast<long>(std::filesystem::file_size(path));
    const long floor = PeakGrowth([&] { Check(korvalo::sys::ReadFile(path).has_value(), "read"); });
    const long ours = PeakGrowth([&] {
      korvalo::testing::FakeDialogs dialogs;
      dialogs.Answer(path);
      auto handler = korvalo::lead::NewHandler(service, dialogs);
      auto r = handler.ImportLeadsFromCSV();
      Check(r.has_value(), "import");
      const long imported = k.imported ? k.rows : 0;
      Check(r->Imported == imported && r->Skipped.size() == static_cast<size_t>(k.rows - imported),
            k.imported ? "every row imported" : "every row skipped");
    });
    const double ratio = static_cast<double>(ours) / static_cast<double>(floor);
    std::printf("%s: file %.1f MB, %ld rows; peak growth: read alone %.1f MB, import %.1f MB\n",
                k.name, size / 1e6, k.rows, floor / 1e6, ours / 1e6);
    std::printf("goal: %s | %.2f | 2.00\n", k.name, ratio);
  }
  (*pool)->Close();
  std::filesystem::remove_all(dir, ec);
  return 0;
}
