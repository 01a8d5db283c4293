// The built programs on a generated form of 10,000 and of 65,534 code lines, in one run:
//   a  ide loads the project and saves it, no add-in listed
//   b  the same with the add-in: the menu entry, the code window, "&Quendrilax", save
//   c  DoIt in this process on the same text, through the IDE's object model
//   d  every line of the text read once and the whole text written once, the same way
// then b / a, (b - a) / c, c / d, the channel's round trips per code line of "&Quendrilax"
// (counted with the IDE in this process and the add-in in its own), and the peak memory of ide
// and of the add-in above the same form without procedures (whose own peaks are printed: the
// add-in readies megabytes of heap at start, which the figures above them take up first).
// And on generated projects of 200 and of 2,000 modules of 150 code lines:
//   e  ide loads the project and saves it (which writes nothing)
//   f  quendrilax-run processes every module and saves the project
// then f / e, f over 2,000 modules / f over 200, and the peak memory of quendrilax-run (the
// IDE in it) and of the add-in above a project of one empty module, also in project sizes.
//
//   programs_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
// (the programs are found beside this one). The figures are medians of 15 short repetitions
// unless told otherwise, and the repetitions of all the benchmarks run in a random order
// among each other: a ratio compares figures taken over the same stretch of time, whatever
// the machine's speed does meanwhile (on a shared machine it drifts by a quarter within
// seconds).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/apartment.h"
#include "platform/automation/channel.h"
#include "platform/forms/desktop.h"
#include "platform/ide/files/project_files.h"
#include "platform/ide/model/code_module.h"
#include "platform/ide/model/vbe.h"
#include "platform/ide/shell/commands.h"
#include "platform/ide/shell/interpreter.h"
#include "platform/ide/shell/session.h"
#include "platform/runtime/error.h"
#include "platform/runtime/whole_number.h"
#include "platform/win32/machine.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "tests/bench/benchmark_main.h"
#include "tests/bench/generated_project.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSizes[] = {10000, 65534};
constexpr size_t kProjectSizes[] = {200, 2000};
constexpr size_t kLinesAModule = 150;

const std::vector<std::string> kConnectAndOpen{"menu Add-Ins Quendrilax", std::string("code ") + kFormName};
const std::string kClick = "click frmAddIn \"&Quendrilax\"";

// Two platform folders: one where the add-in is registered, one where the IDE knows none.
struct Platforms {
  Platforms() {
    const tests::support::ScopedEnv env("PLATFORM_DIR", withAddIn.path().c_str());
    const tests::support::ProgramRun registered = tests::support::runProgram(tests::support::program("register"));
    if (registered.status != 0) throw std::runtime_error("register failed: " + registered.err);
  }
  tests::support::TempDir plain, withAddIn;
};

Platforms& platforms() {
  static Platforms p;
  return p;
}

struct Finished {
  int status = -1;
  std::string err;
};

// Runs the program with the project and the arguments after it in the project's folder,
// under that platform folder, output discarded; its process id goes to started. A mark
// goes into the environment of the program and of those it starts.
Finished runOn(const char* program, const fs::path& vbp, const std::vector<std::string>& after,
               const fs::path& platformDir, std::atomic<pid_t>* started = nullptr, const std::string& mark = {}) {
  std::vector<std::string> args{(tests::support::program(program)).string(), vbp.filename().string()};
  args.insert(args.end(), after.begin(), after.end());
  std::vector<std::string> env{"PLATFORM_DIR=" + platformDir.string()};
  if (!mark.empty()) env.push_back(mark);
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PLATFORM_DIR=", 13) != 0) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const fs::path err = vbp.parent_path() / "ide.err";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(vbp.parent_path().c_str()) != 0) _exit(127);
    dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (started) *started = child;
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tests::support::readFile(err)};
}

// ide's arguments for the commands.
std::vector<std::string> commandArgs(const std::vector<std::string>& commands) {
  std::vector<std::string> args;
  for (const std::string& command : commands) args.insert(args.end(), {"-c", command});
  return args;
}

// The project in a fresh folder for every run: processing changes it and save writes it. One
// form of that many code lines, or that many modules of kLinesAModule.
class Scratch {
 public:
  explicit Scratch(size_t codeLines, size_t modules = 0) : codeLines_(codeLines), modules_(modules) {}
  fs::path fresh() const {
    fs::remove_all(folder_.path() / "p");
    if (modules_ != 0) return writeGeneratedProject(folder_.path() / "p", modules_, codeLines_);
    return writeGeneratedProject(folder_.path() / "p", codeLines_);
  }

 private:
  size_t codeLines_, modules_;
  tests::support::TempDir folder_;
};

void timeProgram(benchmark::State& state, const Scratch& scratch, const char* program,
                 const std::vector<std::string>& after, const fs::path& platformDir) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path vbp = scratch.fresh();
    state.ResumeTiming();
    const Finished run = runOn(program, vbp, after, platformDir);
    if (run.status != 0) state.SkipWithError((std::string(program) + " failed: " + run.err).c_str());
  }
}

void timeIde(benchmark::State& state, const std::vector<std::string>& commands, const fs::path& platformDir) {
  timeProgram(state, Scratch(static_cast<size_t>(state.range(0))), "ide", commandArgs(commands), platformDir);
}

std::vector<std::string> endToEnd() {
  std::vector<std::string> commands = kConnectAndOpen;
  commands.insert(commands.end(), {kClick, "save"});
  return commands;
}

void A_IdeLoadAndSave(benchmark::State& state) { timeIde(state, {"save"}, platforms().plain.path()); }

void A_WithTheAddInConnected(benchmark::State& state) {
  std::vector<std::string> commands = kConnectAndOpen;
  commands.push_back("save");
  timeIde(state, commands, platforms().withAddIn.path());
}

void B_ProcessingEndToEnd(benchmark::State& state) { timeIde(state, endToEnd(), platforms().withAddIn.path()); }

Scratch projectOf(const benchmark::State& state) { return Scratch(kLinesAModule, static_cast<size_t>(state.range(0))); }

void E_ProjectLoadAndSave(benchmark::State& state) {
  timeProgram(state, projectOf(state), "ide", {"-c", "save"}, platforms().plain.path());
}

void F_ProjectRun(benchmark::State& state) {
  timeProgram(state, projectOf(state), "quendrilax-run", {}, platforms().withAddIn.path());
}

std::shared_ptr<ide::Project> load(const fs::path& vbp) {
  return std::make_shared<ide::Project>(ide::loadProject(vbp, ide::CodePage(1252)));
}

void C_DoItInProcess(benchmark::State& state) {
  vb::setProjectName("Quendrilax");
  Scratch scratch(static_cast<size_t>(state.range(0)));
  quendrilax::Templates templates;
  for (auto _ : state) {
    state.PauseTiming();
    auto vbe = std::make_shared<ide::Vbe>();
    vbe->open(load(scratch.fresh()));
    const quendrilax::MainWindowParts window{host::VBE(vb::Variant(vbe)), templates, [](const std::string&) {}};
    state.ResumeTiming();
    quendrilax::DoIt(window, std::string(kFormName), vb::False, vb::False);
  }
}

void D_ReadAndWriteOnce(benchmark::State& state) {
  Scratch scratch(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path vbp = scratch.fresh();
    const auto project = load(vbp);
    tests::support::writeFile(vbp.parent_path() / "Copy.bas", "Attribute VB_Name = \"Copy\"\r\n");
    const host::CodeModule source(
        vb::Variant(std::make_shared<ide::CodeModule>(kFormName, project->components.front().file)));
    const host::CodeModule target(vb::Variant(
        std::make_shared<ide::CodeModule>("Copy", std::make_shared<ide::ModuleFile>(ide::ModuleFile::read(
                                                      vbp.parent_path() / "Copy.bas", ide::CodePage(1252))))));
    state.ResumeTiming();
    std::string text;
    const vb::Long count = source.CountOfLines();
    for (vb::Long n = 1; n <= count; ++n) text.append(source.Lines(n, 1)).append("\r\n");
    target.InsertLines(1, text);
    benchmark::DoNotOptimize(target.CountOfLines());
  }
}

// The round trips of "&Quendrilax" alone: the IDE runs in this process, as the ide program
// runs it, and the real add-in in its own.
uint64_t roundTripsOfTheCommand(size_t codeLines) {
  const tests::support::ScopedEnv env("PLATFORM_DIR", platforms().withAddIn.path().c_str());
  win32::Machine machine(platforms().withAddIn.path());
  forms::Desktop desktop;
  automation::Apartment apartment;
  vb::setProjectName("VBIDE");
  Scratch scratch(codeLines);
  std::ostringstream out, err;
  ide::Session session(ide::CodePage(1252), out, err);
  ide::Interpreter interpreter(session, ide::allCommands());
  session.openProject(scratch.fresh());
  session.addIns().connectListed();
  for (const std::string& command : kConnectAndOpen) interpreter.runLine(command);
  const uint64_t before = automation::roundTrips();
  const bool clicked = interpreter.runLine(kClick);
  const uint64_t trips = automation::roundTrips() - before;
  session.shutDown();
  if (!clicked || !err.str().empty()) throw std::runtime_error("the command failed: " + err.str());
  return trips;
}

struct Peaks {
  long ideKb = 0, addInKb = 0;
};

long vmHwmKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) {
      std::string_view kb = std::string_view(line).substr(line.find_first_not_of(" \t", 6));
      return vb::takeWholeNumber<long>(kb).value_or(0);
    }
  return 0;
}

// Until the child forked to start a program has become it, its memory is that of this process.
bool runs(pid_t pid, const fs::path& program) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == program;
}

// Both high-water marks are read from /proc while the programs run. The exit status of a
// child would carry the high-water mark of this process, from which it was forked; and the
// add-in is nobody's child, found by the mark in its environment (quendrilax-run gives it a
// platform folder of its own).
Peaks peaksOf(const char* program, const Scratch& scratch, const std::vector<std::string>& after) {
  const fs::path platformDir = platforms().withAddIn.path();
  static int measured = 0;
  const std::string mark = "QX_PEAKS_OF=" + std::to_string(getpid()) + "." + std::to_string(++measured);
  std::atomic<bool> done = false;
  std::atomic<pid_t> ide = 0;
  Peaks peaks;
  std::thread watcher([&] {
    pid_t addIn = 0;
    while (!done) {
      if (addIn == 0) addIn = tests::support::processWith(tests::support::program("Quendrilax"), mark);
      if (addIn != 0) peaks.addInKb = std::max(peaks.addInKb, vmHwmKb(addIn));
      if (ide != 0 && runs(ide, tests::support::program(program))) peaks.ideKb = std::max(peaks.ideKb, vmHwmKb(ide));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const Finished run = runOn(program, scratch.fresh(), after, platformDir, &ide, mark);
  // The add-in ends when its channel closes, just after ide.
  for (int i = 0; i < 200 && tests::support::processWith(tests::support::program("Quendrilax"), mark) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  done = true;
  watcher.join();
  if (run.status != 0) throw std::runtime_error(std::string(program) + " failed: " + run.err);
  return peaks;
}

Peaks peaksOfEndToEnd(size_t codeLines) { return peaksOf("ide", Scratch(codeLines), commandArgs(endToEnd())); }

// The size of the project's files.
double megabytesOf(const fs::path& vbp) {
  uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(vbp.parent_path()))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return static_cast<double>(bytes) / 1e6;
}

void summarize(const Medians& results) {
  const auto ms = [&](const char* name, size_t size) { return results.of(name, size); };
  const Peaks empty = peaksOfEndToEnd(0);
  std::printf("\n%8s %9s %9s %9s %9s %9s %7s %9s %7s %12s %14s %14s\n", "lines", "a ms", "a+add-in", "b ms", "c ms",
              "d ms", "b/a", "(b-a)/c", "c/d", "trips/line", "ide MB (x)", "add-in MB (x)");
  for (size_t size : kSizes) {
    const double a = ms("A_IdeLoadAndSave", size), connected = ms("A_WithTheAddInConnected", size),
                 b = ms("B_ProcessingEndToEnd", size), c = ms("C_DoItInProcess", size),
                 d = ms("D_ReadAndWriteOnce", size);
    const double trips = static_cast<double>(roundTripsOfTheCommand(size)) / static_cast<double>(size);
    const Peaks peaks = peaksOfEndToEnd(size);
    const double moduleMb = static_cast<double>(generatedForm(size).size()) / 1e6;
    const double ideMb = static_cast<double>(peaks.ideKb - empty.ideKb) / 1e3;
    const double addInMb = static_cast<double>(peaks.addInKb - empty.addInKb) / 1e3;
    std::printf("%8zu %9.1f %9.1f %9.1f %9.1f %9.1f %7.1f %9.2f %7.1f %12.4f %8.1f (%.1f) %8.1f (%.1f)\n", size, a,
                connected, b, c, d, a > 0 ? b / a : 0, c > 0 ? (b - a) / c : 0, d > 0 ? c / d : 0, trips, ideMb,
                ideMb / moduleMb, addInMb, addInMb / moduleMb);
  }
  std::printf(
      "memory: peak above the same form without procedures, whose own peaks are %.1f MB (ide) and %.1f MB\n"
      "(the add-in, with the heap it readies at start); (x) in module sizes\n",
      static_cast<double>(empty.ideKb) / 1e3, static_cast<double>(empty.addInKb) / 1e3);

  const Peaks emptyProject = peaksOf("quendrilax-run", Scratch(0, 1), {});
  std::printf("\n%8s %9s %9s %7s %14s %14s\n", "modules", "e ms", "f ms", "f/e", "run MB (x)", "add-in MB (x)");
  for (size_t modules : kProjectSizes) {
    const double e = ms("E_ProjectLoadAndSave", modules), f = ms("F_ProjectRun", modules);
    const Scratch scratch(kLinesAModule, modules);
    const double projectMb = megabytesOf(scratch.fresh());
    const Peaks peaks = peaksOf("quendrilax-run", scratch, {});
    const double runMb = static_cast<double>(peaks.ideKb - emptyProject.ideKb) / 1e3;
    const double addInMb = static_cast<double>(peaks.addInKb - emptyProject.addInKb) / 1e3;
    std::printf("%8zu %9.1f %9.1f %7.1f %8.1f (%.1f) %8.1f (%.1f)\n", modules, e, f, e > 0 ? f / e : 0, runMb,
                runMb / projectMb, addInMb, addInMb / projectMb);
  }
  const double small = ms("F_ProjectRun", kProjectSizes[0]), large = ms("F_ProjectRun", kProjectSizes[1]);
  std::printf("f over %zu modules / f over %zu: %.1f (%zu would be linear)\n", kProjectSizes[1], kProjectSizes[0],
              small > 0 ? large / small : 0, kProjectSizes[1] / kProjectSizes[0]);
  std::printf(
      "memory: peak above a project of one empty module, whose own peaks are %.1f MB (quendrilax-run) and\n"
      "%.1f MB (the add-in, with the heap it readies at start); (x) in project sizes\n",
      static_cast<double>(emptyProject.ideKb) / 1e3, static_cast<double>(emptyProject.addInKb) / 1e3);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  const auto add = [](const char* name, void (*f)(benchmark::State&), const auto& sizes) {
    auto* b = benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (size_t size : sizes) b->Arg(static_cast<int64_t>(size));
  };
  add("A_IdeLoadAndSave", A_IdeLoadAndSave, kSizes);
  add("A_WithTheAddInConnected", A_WithTheAddInConnected, kSizes);
  add("B_ProcessingEndToEnd", B_ProcessingEndToEnd, kSizes);
  add("C_DoItInProcess", C_DoItInProcess, kSizes);
  add("D_ReadAndWriteOnce", D_ReadAndWriteOnce, kSizes);
  add("E_ProjectLoadAndSave", E_ProjectLoadAndSave, kProjectSizes);
  add("F_ProjectRun", F_ProjectRun, kProjectSizes);
  return runBenchmarks(argc, argv,
                       {"--benchmark_repetitions=15", "--benchmark_min_time=0.15",
                        "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"},
                       summarize);
}
