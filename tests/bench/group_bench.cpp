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
#include <string>
#include <thread>

#include "tests/bench/benchmark_main.h"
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
  return runBenchmarks(argc, argv,
                       {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                        "--benchmark_report_aggregates_only=true"},
                       [](const Medians& results) {
                         const double one = results.of("GroupRun", 1), many = results.of("GroupRun", processors());
                         std::printf(
                             "\n%zu projects of %zu modules: -j 1 %.0f ms, -j %zu %.0f ms, %.1f times as fast\n",
                             kProjects, kModulesAProject, one, processors(), many, many > 0 ? one / many : 0);
                       });
}
