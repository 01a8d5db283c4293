// quendrilax-run over a generated group of 200 projects of 3 modules of 150 code lines (every
// third module a form), processed and saved, one project at a time (-j 1) and side by side
// (-j N, N the number of processors), then the ratio of the two.
//
//   group_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
// (the programs are found beside this one). The figures are medians of 5 repetitions unless
// told otherwise, the repetitions of the two interleaved.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "tests/bench/generated_project.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kProjects = 200;
constexpr size_t kModulesAProject = 3;
constexpr size_t kLinesAModule = 150;

size_t processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// A platform folder where the add-in is registered, named by PLATFORM_DIR while it lives.
struct Registered {
  Registered() {
    const tests::support::ProgramRun registered = tests::support::runProgram(tests::support::program("register"));
    if (registered.status != 0) throw std::runtime_error("register failed: " + registered.err);
  }
  tests::support::TempDir folder;
  tests::support::ScopedEnv env{"PLATFORM_DIR", folder.path().c_str()};
};

// The group in a fresh folder: processing changes its modules and the run saves them.
fs::path freshGroup(const fs::path& folder) {
  fs::remove_all(folder);
  std::string vbg = "VBGROUP 5.0\r\n";
  for (size_t n = 0; n < kProjects; ++n) {
    const std::string name = std::string("p").append(std::to_string(n));  // not "p" + ...: GCC 12 -O3 warns
    writeGeneratedProject(folder / name, kModulesAProject, kLinesAModule);
    vbg += (n == 0 ? "StartupProject=" : "Project=") + name + "\\P.vbp\r\n";
  }
  std::ofstream(folder / "Group.vbg", std::ios::binary) << vbg;
  return folder / "Group.vbg";
}

void GroupRun(benchmark::State& state) {
  static Registered registered;
  const tests::support::TempDir scratch;
  const std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path group = freshGroup(scratch.path() / "group");
    state.ResumeTiming();
    const tests::support::ProgramRun run = tests::support::runProgram(tests::support::program("quendrilax-run"),
                                                                      {"-j", jobs, "Group.vbg"}, group.parent_path());
    if (run.status != 0) state.SkipWithError(("quendrilax-run failed: " + run.err).c_str());
  }
}

// Keeps every benchmark's median real time, in milliseconds, by its argument.
class Collecting : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        ms[run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  benchmark::RegisterBenchmark("GroupRun", GroupRun)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Arg(1)
      ->Arg(static_cast<int64_t>(processors()));
  // The defaults go first: the command line's own flags come after them and win.
  std::vector<char*> args{argv[0]};
  std::string repetitions = "--benchmark_repetitions=5", interleaving = "--benchmark_enable_random_interleaving=true",
              mediansOnly = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions.data(), interleaving.data(), mediansOnly.data()});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  try {
    Collecting results;
    benchmark::RunSpecifiedBenchmarks(&results);
    const double one = results.ms["1"], many = results.ms[std::to_string(processors())];
    std::printf("\n%zu projects of %zu modules: -j 1 %.0f ms, -j %zu %.0f ms, %.1f times as fast\n", kProjects,
                kModulesAProject, one, processors(), many, many > 0 ? one / many : 0);
  } catch (const std::exception& e) {
    std::cerr << "group_bench: " << e.what() << '\n';
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
