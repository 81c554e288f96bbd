#pragma once

// What the paired benchmarks share: their runs interleaved at random, so that a burst of load on
// a shared machine falls on no benchmark alone, and the medians of the repetitions for a summary
// of ratios at the end.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace vqx::testing {

// Starts the benchmark library with random interleaving of the runs, as if the first argument
// asked for it; false when an argument is not understood.
inline bool initialize_interleaved(int& argc, char**& argv) {
  static std::vector<char*> args;
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.assign(argv, argv + argc);
  args.insert(args.begin() + 1, interleave.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// Prints as the console does and keeps, per benchmark, the median real time per operation and
// the medians of its counters.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    double real_ns = 0;
    std::map<std::string, double> counters;
  };

  const Figures* find(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? nullptr : &found->second;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      Figures& figures = medians_[run.run_name.function_name];
      figures.real_ns = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::map<std::string, Figures> medians_;
};

}  // namespace vqx::testing
