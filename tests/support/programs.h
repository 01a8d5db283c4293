#pragma once
// The programs of this build, as tests run them: where they lie, running one to its end, and
// finding one that runs as nobody's child.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tests::support {

// The folder of this build's programs: ctest names the build folder, else it is the test's own.
std::filesystem::path programFolder();
// The built program of that name.
std::filesystem::path program(std::string_view name);

struct ProgramRun {
  int status = -1;  // -1 when the program did not exit by itself
  std::string out, err;
};

// Runs the program with the arguments in folder (this process's when empty), its standard
// input read from input, in this process's environment.
ProgramRun runProgram(const std::filesystem::path& program, std::vector<std::string> args = {},
                      const std::filesystem::path& folder = {}, std::string_view input = {});

// A program started and left running: its standard input a pipe the test writes to, its
// output gathered in files, read whenever the test looks.
class StartedProgram {
 public:
  StartedProgram(const std::filesystem::path& program, std::vector<std::string> args,
                 const std::filesystem::path& folder = {});
  ~StartedProgram();  // kills it when it still runs
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  void write(std::string_view input) const;
  void closeInput();
  void signal(int number) const;
  // Waits up to a minute for text to appear on standard output or error; false when it did not.
  bool awaitOutput(std::string_view text) const;
  // Waits up to a minute for the end; status -1 when it did not exit by itself (killed then).
  ProgramRun finish();
  std::string out() const;
  std::string err() const;

 private:
  std::filesystem::path io_;
  pid_t pid_ = -1;
  int input_ = -1;
};

// Waits up to a minute for a process that this one may wait for (a child, or an orphan this
// process reaps as a subreaper) to end; its exit status, -1 when it was killed or went on.
int awaitEnd(pid_t pid);

// The running process of that executable whose PLATFORM_DIR is platformDir; 0 when there is
// none. A server that activation started is nobody's child, so it is found this way.
pid_t processOf(const std::filesystem::path& program, const std::filesystem::path& platformDir);
// The same for a process whose environment holds the entry wanted ("NAME=value").
pid_t processWith(const std::filesystem::path& program, std::string_view wanted);

// The running process of that executable that parent started; 0 when there is none.
pid_t childProcessOf(const std::filesystem::path& program, pid_t parent);

}  // namespace tests::support
