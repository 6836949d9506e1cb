/*
 * A console reporter that prints the library's usual output and also collects, per case, the times
 * of its "ours", "floor" and reference runs. Finalize then prints a ratio table and one goal line
 * per goal. RunWithRatios initializes the library, rejects unknown flags, and runs everything
 * through this reporter.
 */
#include "bench/ratio_reporter.hpp"

#include <cstdio>

namespace korvalo::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // Keeps plain iteration runs and median aggregates only. Each report of a name overwrites the
    // previous one, so the last report seen wins.
    if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
    std::string name = r.run_name.function_name;
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    std::string kind = name.substr(slash + 1);
    Pair& p = pairs_[name.substr(0, slash)];
    // Times are already adjusted to the benchmark's own unit, which is milliseconds for the list
    // cases.
    double real = r.GetAdjustedRealTime();
    double cpu = r.GetAdjustedCPUTime();
    if (kind == "ours") {
      p.ours = real, p.ours_cpu = cpu;
    } else if (kind == "floor") {
      p.floor = real, p.floor_cpu = cpu;
    } else {
      p.references[kind] = real;
    }
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-40s %12s %12s %8s %8s\n", "case", "ours", "floor", "ratio", "cpu");
  for (const auto& [name, p] : pairs_) {
    // A case lacking either its ours or its floor time is skipped, which also avoids dividing by
    // zero.
    if (p.ours == 0 || p.floor == 0) continue;
    std::printf("%-40s %12.3f %12.3f %7.2fx %7.2fx", name.c_str(), p.ours, p.floor,
                p.ours / p.floor, p.ours_cpu / p.floor_cpu);
    for (const auto& [ref, t] : p.references) {
      if (t > 0) std::printf("   %.2fx of %s (%.3f)", p.ours / t, ref.c_str(), t);
    }
    std::printf("\n");
  }
  for (const Goal& g : goals_) {
    auto it = pairs_.find(g.case_name);
    if (it == pairs_.end() || it->second.floor == 0) continue;
    std::printf("goal: %s | %.2f | %.2f\n", g.name.c_str(), it->second.ours / it->second.floor,
                g.limit);
  }
}

int RunWithRatios(int argc, char** argv, std::vector<Goal> goals) {
  benchmark::Initialize(&argc, argv);
  // Returns 1 when an argument is left that the library did not consume.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(goals));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvalo::bench
