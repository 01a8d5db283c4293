#pragma once
// What the benchmark programs' mains share: Google Benchmark's flags with defaults of the
// program's own, which the command line's come after and override, and the medians of the runs
// for the summary printed after them.

#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Each benchmark's real time per iteration, in milliseconds, by name and argument: with
// --benchmark_repetitions the median of the repetitions, else the one run.
class Medians : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration))
        ms_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // 0 for a benchmark that did not run, or failed.
  double of(std::string_view name, size_t argument) const {
    const auto it = ms_.find(std::string(name) + "/" + std::to_string(argument));
    return it == ms_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> ms_;
};

// Runs the registered benchmarks with the defaults ahead of the command line's flags, then
// summarize over their medians. main's status: 1 for a flag nobody knows, or a summary that
// failed, which is said on standard error.
inline int runBenchmarks(int argc, char** argv, std::vector<std::string> defaults,
                         const std::function<void(const Medians&)>& summarize) {
  std::vector<char*> args{argv[0]};
  for (std::string& flag : defaults) args.push_back(flag.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  try {
    Medians results;
    benchmark::RunSpecifiedBenchmarks(&results);
    summarize(results);
  } catch (const std::exception& e) {
    std::cerr << std::filesystem::path(argv[0]).filename().string() << ": " << e.what() << '\n';
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
