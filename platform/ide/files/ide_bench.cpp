// How the IDE stand-in copes with VB's largest module (65,534 lines), and with saving a project
// of many changed modules.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ide/files/module_file.h"
#include "platform/ide/files/project_files.h"
#include "platform/ide/files/unified_diff.h"

namespace ide {
namespace {

constexpr int kLines = 65534;

std::vector<std::string> largeModule() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i)
    lines.push_back(i % 10 == 0   ? "Public Sub Procedure" + std::to_string(i) + "()"
                    : i % 10 == 9 ? "End Sub"
                                  : "    x = x + 1");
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
      for (const char* header : {"\t'", "\t' Procedure: ...", "\t'", "On Error GoTo ErrorHandler"})
        out.push_back(header);
  }
  return out;
}

void DiffOfAProcessedLargeModule(benchmark::State& state) {
  const auto before = largeModule();
  const auto after = processed(before);
  for (auto _ : state) benchmark::DoNotOptimize(unifiedDiff(before, after, "a", "b"));
}
BENCHMARK(DiffOfAProcessedLargeModule)->Unit(benchmark::kMillisecond);

// The large module in a file of its own, removed with it.
class LargeModuleFile {
 public:
  LargeModuleFile() {
    std::ofstream out(path_, std::ios::binary);
    for (const std::string& line : largeModule()) out << line << "\r\n";
  }
  ~LargeModuleFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_ = std::filesystem::temp_directory_path() / "qx-ide-bench.bas";
};

// A header after every declaration and a footer before every closing line, as processing
// inserts them.
void insertHeadersAndFooters(ModuleFile& module) {
  for (size_t line = 1; line + 12 < module.text().size(); line += 18) {
    module.insertLines(line, {"\t'", "\t' header", "\t'", "On Error GoTo ErrorHandler"});
    module.insertLines(line + 12, {"Exit Sub", "ErrorHandler:", "    Err.Raise Err.Number", "\t'"});
  }
}

void ReadingALargeModule(benchmark::State& state) {
  const LargeModuleFile file;
  for (auto _ : state) benchmark::DoNotOptimize(ModuleFile::read(file.path(), CodePage()).text().size());
}
BENCHMARK(ReadingALargeModule)->Unit(benchmark::kMillisecond);

void InsertingHeadersThroughALargeModule(benchmark::State& state) {
  const LargeModuleFile file;
  const ModuleFile original = ModuleFile::read(file.path(), CodePage());
  for (auto _ : state) {
    state.PauseTiming();
    ModuleFile module = original;
    state.ResumeTiming();
    for (size_t line = 1; line < module.text().size(); line += 14)
      module.insertLines(line, {"\t'", "\t' header", "\t'", "On Error GoTo ErrorHandler"});
    benchmark::DoNotOptimize(module.text().size());
  }
}
BENCHMARK(InsertingHeadersThroughALargeModule)->Unit(benchmark::kMillisecond);

// Saving writes the whole file again: its lines as they were and the inserted ones.
void SavingAProcessedLargeModule(benchmark::State& state) {
  const LargeModuleFile file;
  const std::string original = ModuleFile::read(file.path(), CodePage()).bytes();
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(file.path(), std::ios::binary) << original;
    ModuleFile module = ModuleFile::read(file.path(), CodePage());
    insertHeadersAndFooters(module);
    state.ResumeTiming();
    module.save();
  }
}
BENCHMARK(SavingAProcessedLargeModule)->Unit(benchmark::kMillisecond);

// The same bytes made in memory: what the save costs apart from the disk.
void BytesOfAProcessedLargeModule(benchmark::State& state) {
  const LargeModuleFile file;
  ModuleFile module = ModuleFile::read(file.path(), CodePage());
  insertHeadersAndFooters(module);
  for (auto _ : state) benchmark::DoNotOptimize(module.bytes().size());
}
BENCHMARK(BytesOfAProcessedLargeModule)->Unit(benchmark::kMillisecond);

// A project of that many modules of about 5.5 KB in one folder of its own, removed with it.
class ManyModules {
 public:
  explicit ManyModules(size_t modules) {
    std::filesystem::create_directory(folder_);
    std::string vbp = "Type=Exe\r\n";
    for (size_t n = 1; n <= modules; ++n) {
      const std::string name = "Module" + std::to_string(n);
      std::ofstream out(folder_ / (name + ".bas"), std::ios::binary);
      out << "Attribute VB_Name = \"" << name << "\"\r\nOption Explicit\r\n";
      for (int p = 0; p < 40; ++p)
        out << "\r\nPublic Sub Procedure" << p << "()\r\n    Dim x As Long\r\n    x = x + " << p
            << "\r\n    Debug.Print \"" << name << "\", x\r\n    x = x * 2\r\n    x = x - 1\r\nEnd Sub\r\n";
      vbp += "Module=" + name + "; " + name + ".bas\r\n";
    }
    std::ofstream(folder_ / "P.vbp", std::ios::binary) << vbp;
  }
  ~ManyModules() { std::filesystem::remove_all(folder_); }
  std::filesystem::path vbp() const { return folder_ / "P.vbp"; }

 private:
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "qx-ide-bench-project";
};

// Every module changed, as processing a project leaves it, and saved: each file is replaced
// on its own, the disk's fsyncs and the folder's renames are most of it. Each round takes the
// line the last one put in out again, so that the files keep their size.
void SavingAProjectOfManyChangedModules(benchmark::State& state) {
  const ManyModules files(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Project project = loadProject(files.vbp(), CodePage());
    for (const Component& component : project.components) {
      ModuleFile& module = *component.file;
      if (module.text().text(1) == "' saved again")
        module.deleteLines(1, 1);
      else
        module.insertLines(1, {"' saved again"});
    }
    state.ResumeTiming();
    const std::vector<std::string> failures = saveProject(project);
    if (!failures.empty()) state.SkipWithError(failures.front().c_str());
  }
}
BENCHMARK(SavingAProjectOfManyChangedModules)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ide
