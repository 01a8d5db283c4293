// How the IDE stand-in copes with VB's largest module (65,534 lines).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ide/files/module_file.h"
#include "platform/ide/files/unified_diff.h"

namespace ide {
namespace {

constexpr int kLines = 65534;

std::vector<std::string> largeModule() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i)
    lines.push_back(i % 10 == 0 ? "Public Sub Procedure" + std::to_string(i) + "()" : i % 10 == 9 ? "End Sub" : "    x = x + 1");
  return lines;
}

// Every procedure gained a header and a footer, as processing the module leaves it.
std::vector<std::string> processed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line == "End Sub")
      for (const char* footer : {"Exit Sub", "ErrorHandler:", "    Err.Raise Err.Number", "\t'"}) out.push_back(footer);
    out.push_back(line);
    if (line.starts_with("Public Sub"))
      for (const char* header : {"\t'", "\t' Procedure: ...", "\t'", "On Error GoTo ErrorHandler"}) out.push_back(header);
  }
  return out;
}

void DiffOfAProcessedLargeModule(benchmark::State& state) {
  const auto before = largeModule();
  const auto after = processed(before);
  for (auto _ : state) benchmark::DoNotOptimize(unifiedDiff(before, after, "a", "b"));
}
BENCHMARK(DiffOfAProcessedLargeModule)->Unit(benchmark::kMillisecond);

void InsertingHeadersThroughALargeModule(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "qx-ide-bench.bas";
  {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : largeModule()) out << line << "\r\n";
  }
  const ModuleFile original = ModuleFile::read(file, CodePage());
  std::filesystem::remove(file);
  for (auto _ : state) {
    state.PauseTiming();
    ModuleFile module = original;
    state.ResumeTiming();
    for (size_t line = 1; line < module.text().size(); line += 14) module.insertLines(line, {"\t'", "\t' header", "\t'", "On Error GoTo ErrorHandler"});
    benchmark::DoNotOptimize(module.text().size());
  }
}
BENCHMARK(InsertingHeadersThroughALargeModule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ide
