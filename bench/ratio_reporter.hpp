#pragma once
// A console reporter that also prints, after the run, the ratio of each
// benchmark to its floor: pairs are named "<Case>/ours" and "<Case>/floor".

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace korvalo::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Pair {
    double ours = 0, floor = 0, ours_cpu = 0, floor_cpu = 0;
  };
  std::map<std::string, Pair> pairs_;
};

// Runs the registered benchmarks with the reporter; returns the exit status.
int RunWithRatios(int argc, char** argv);

}  // namespace korvalo::bench
