/*
 * Runs programs as child processes through fork and exec, and finds running ones through /proc. A
 * program is either run to its end in one call or left running, with a pipe as its input. Output
 * goes to files in both cases, so a child does not block on a pipe that nobody empties, and the
 * text can be read while it runs. The timed waits poll every 10 ms, and the searches compare each
 * process's executable before they look at its environment or parent.
 */
#include "tests/support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/runtime/whole_number.h"
#include "tests/support/scratch.h"

namespace tests::support {

namespace fs = std::filesystem;

fs::path programFolder() {
  if (const char* build = std::getenv("QX_BUILD_DIR")) return fs::path(build) / "bin";
  return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path program(std::string_view name) { return programFolder() / name; }

// Waits without a time limit. Status 127 can also mean that the folder could not be entered or the
// program not executed.
ProgramRun runProgram(const fs::path& program, std::vector<std::string> args, const fs::path& folder,
                      std::string_view input) {
  const TempDir io;
  const auto in = io.path() / "stdin", out = io.path() / "stdout", err = io.path() / "stderr";
  writeFile(in, std::string(input));
  std::string path = program.string();
  // The pointers lead into path and args, so both must stay unchanged until the exec. The array is
  // built before the fork, which leaves the child nothing but system calls to make.
  std::vector<char*> argv{path.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    const int fds[] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                       open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    if (folder.empty() || chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, which
    // could otherwise print the test's pending output twice.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) throw std::system_error(errno, std::generic_category(), "waitpid");
  // The files are read while the result is being built, before io goes out of scope and removes
  // them.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

StartedProgram::StartedProgram(const fs::path& program, std::vector<std::string> args, const fs::path& folder) {
  std::string pattern = (fs::temp_directory_path() / "qx-started-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  io_ = pattern;
  int pipeEnds[2];
  // With O_CLOEXEC the child loses both original ends at the exec and keeps only the copy that
  // dup2 makes as its standard input. If it kept the write end, it would never see the end of its
  // input after closeInput().
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path out = io_ / "stdout", err = io_ / "stderr";
  pid_ = fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) {
    const int fds[] = {pipeEnds[0], open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                       open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    if (folder.empty() || chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  input_ = pipeEnds[1];
}

// The process is killed and reaped before its folder is removed. The test on pid_ matters after
// finish(), which sets it to -1: kill() with -1 would signal every process it may reach.
StartedProgram::~StartedProgram() {
  closeInput();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(io_, ignored);
}

void StartedProgram::write(std::string_view input) const {
  if (::write(input_, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::system_error(errno, std::generic_category(), "write to the program");
}

// May be called repeatedly, as finish() and the destructor both do. The -1 keeps a second call
// from closing a descriptor number that has since been given to another file.
void StartedProgram::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void StartedProgram::signal(int number) const { kill(pid_, number); }

bool StartedProgram::awaitOutput(std::string_view text) const {
  // 6000 rounds of 10 ms make the minute. Both files are read whole in each round, so text that
  // arrives in pieces is found once complete, but not when it is split between the two streams.
  for (int waited = 0; waited < 6000; ++waited) {
    if (out().find(text) != std::string::npos || err().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Closing the input first lets a program that reads to the end of its input finish. Once reaped,
// the pid may be reused by the system, so it is forgotten here.
ProgramRun StartedProgram::finish() {
  closeInput();
  const int status = awaitEnd(pid_);
  pid_ = -1;
  return {status, out(), err()};
}

std::string StartedProgram::out() const { return readFile(io_ / "stdout"); }
std::string StartedProgram::err() const { return readFile(io_ / "stderr"); }

int awaitEnd(pid_t pid) {
  int status = 0;
  for (int waited = 0;; ++waited) {
    // WNOHANG returns 0 while the process runs. An interrupted call is tried again; another error,
    // such as the pid not being a child, ends the wait with -1.
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (waited == 6000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t processOf(const fs::path& program, const fs::path& platformDir) {
  return processWith(program, "PLATFORM_DIR=" + platformDir.string());
}

namespace {

// The first process running program whose /proc folder passes the test; 0 when there is none.
pid_t firstProcessOf(const fs::path& program, const std::function<bool(const fs::path&)>& passes) {
  // The exe links in /proc hold resolved paths, so the program's path is resolved as well. This
  // throws when the program does not exist.
  const fs::path executable = fs::canonical(program);
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
    const std::optional<pid_t> pid = vb::parseWholeNumber<pid_t>(entry.path().filename().string());
    // The link of a process that has ended or may not be inspected reads as an empty path, which
    // matches nothing.
    if (pid && fs::read_symlink(entry.path() / "exe", ignored) == executable && passes(entry.path())) return *pid;
  }
  return 0;
}

}  // namespace

// Entries end in a null character and are compared whole. In "A=1\0B=2\0" with "B=2" wanted, the
// first round compares 0 to 3, the second 4 to 7 and matches. The min() covers a last entry
// without its null. Linux shows the environment given at the exec, not later setenv calls.
pid_t processWith(const fs::path& program, std::string_view wanted) {
  return firstProcessOf(program, [&](const fs::path& process) {
    std::ifstream in(process / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t start = 0; start < environment.size();) {
      const size_t end = std::min(environment.find('\0', start), environment.size());
      if (environment.compare(start, end - start, wanted) == 0) return true;
      start = end + 1;
    }
    return false;
  });
}

pid_t childProcessOf(const fs::path& program, pid_t parent) {
  return firstProcessOf(program, [&](const fs::path& process) {
    // stat: "pid (name) state ppid ..."; the name may hold blanks, never a ")" after it.
    const std::string stat = readFile(process / "stat");
    // For "42 (my prog) S 7 1" the rest is " S 7 1", so state is S and ppid 7. A process that has
    // gone by now reads as empty text and does not match.
    const size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) return false;
    std::istringstream fields(stat.substr(afterName + 1));
    std::string state;
    pid_t ppid = 0;
    return fields >> state >> ppid && ppid == parent;
  });
}

}  // namespace tests::support
