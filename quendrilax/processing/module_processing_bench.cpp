// DoIt with the default templates on generated standard modules, and RemoveIt taking out again
// what DoIt put in, against reading and writing the same text once through the same code
// module; prints the ratios. DoIt on a module whose declaration is one very long line.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/processing/module_processing.h"

namespace {

using Lines = std::vector<std::string>;

// A standard module of exactly `size` lines: declarations, then procedures of nine lines.
Lines generateModule(size_t size) {
  Lines lines{"Option Explicit", "Private mTotal As Long", ""};
  for (int i = 0; lines.size() + 9 <= size; ++i) {
    const std::string n = std::to_string(i);
    if (i % 2 == 0) {
      lines.insert(lines.end(), {"Public Function Compute" + n + "(ByVal a As Long, ByVal b As Long) As Long",
                                 "    Dim c As Long", "    c = a + b", "    If c > 100 Then", "        c = 100",
                                 "    End If", "    Compute" + n + " = c", "End Function", ""});
    } else {
      lines.insert(lines.end(), {"Private Sub Accumulate" + n + "(ByVal x As Long)", "    ' keeps a running total",
                                 "    mTotal = mTotal + x", "    If mTotal < 0 Then", "        mTotal = 0",
                                 "    End If", "    Debug.Print mTotal", "End Sub", ""});
    }
  }
  while (lines.size() < size) lines.push_back("' end of module");
  return lines;
}

struct Project {
  explicit Project(const Lines& lines) {
    vbe->showCodePane(vbe->project->add("Module1", host::fake::StdModule, lines));
  }
  std::shared_ptr<host::fake::VBE> vbe = std::make_shared<host::fake::VBE>();
  quendrilax::Templates templates;
  quendrilax::MainWindowParts window{host::VBE(vb::Variant(vbe)), templates, [](const std::string&) {}};
};

void BM_DoIt(benchmark::State& state) {
  const Lines lines = generateModule(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Project project(lines);
    state.ResumeTiming();
    quendrilax::DoIt(project.window, std::nullopt, vb::False, vb::False);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveIt(benchmark::State& state) {
  const Lines lines = generateModule(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Project project(lines);
    quendrilax::DoIt(project.window, std::nullopt, vb::False, vb::False);
    state.ResumeTiming();
    quendrilax::RemoveIt(project.window, std::nullopt);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline: every line read once, and the whole text written once into an empty module.
void BM_ReadAndWriteOnce(benchmark::State& state) {
  const Lines lines = generateModule(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Project project(lines);
    const auto target = std::make_shared<host::fake::CodeModule>("Copy", Lines{});
    state.ResumeTiming();
    const host::CodeModule source = host::VBE(vb::Variant(project.vbe)).ActiveCodePane().CodeModule();
    std::string text;
    const vb::Long count = source.CountOfLines();
    for (vb::Long n = 1; n <= count; ++n) text.append(source.Lines(n, 1)).append("\r\n");
    host::CodeModule(vb::Variant(target)).InsertLines(1, text);
    benchmark::DoNotOptimize(target->CountOfLines());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One declaration of the given length in characters: a long list of arguments, and blanks
// between the name and its "(". Every pass over a line is linear in its length, so the time
// per character stays the same from 16k to 1M characters.
void BM_DoItOnALongDeclaration(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0));
  std::string declaration = "Public Function Long" + std::string(length / 2, ' ') + "(";
  for (int i = 0; declaration.size() < length; ++i) declaration += "ByVal a" + std::to_string(i) + " As Long, ";
  declaration += "ByVal z As Long) As Long";
  const Lines lines{"Option Explicit", declaration, "    Long = 1", "End Function"};
  for (auto _ : state) {
    state.PauseTiming();
    Project project(lines);
    state.ResumeTiming();
    quendrilax::DoIt(project.window, std::nullopt, vb::False, vb::False);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * declaration.size()));
}

BENCHMARK(BM_DoIt)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoItOnALongDeclaration)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveIt)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteOnce)->Arg(1000)->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// The console's report, then for each module size DoIt's time over the baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      times_[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    for (const char* name : {"DoIt", "RemoveIt"}) {
      for (const auto& [size, time] : times_[std::string("BM_") + name]) {
        const auto baseline = times_["BM_ReadAndWriteOnce"].find(size);
        if (baseline != times_["BM_ReadAndWriteOnce"].end())
          GetOutputStream() << name << " / read and write once, " << size << " lines: " << time / baseline->second
                            << "\n";
      }
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
