#pragma once
// A console reporter that also prints, after the run, the ratio of each
// benchmark to its floor: pairs are named "<Case>/ours" and "<Case>/floor".
// Any other "<Case>/<name>" is a reference, printed as ours' ratio to it.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace korvalo::bench {

// A goal on one case: ours / floor at most limit. Printed as the shared
// summary line "goal: <name> | <ratio> | <limit>".
struct Goal {
  std::string case_name;
  std::string name;
  double limit;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Goal> goals = {}) : goals_(std::move(goals)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Pair {
    double ours = 0, floor = 0, ours_cpu = 0, floor_cpu = 0;
    std::map<std::string, double> references;
  };
  std::vector<Goal> goals_;
  std::map<std::string, Pair> pairs_;
};

// Runs the registered benchmarks with the reporter; returns the exit status.
int RunWithRatios(int argc, char** argv, std::vector<Goal> goals = {});

}  // namespace korvalo::bench
