#pragma once
// Helpers for tests of programs that keep state under PLATFORM_DIR: a temporary folder that
// is removed at the end, an environment variable set for one scope, and running a program of
// this build.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win32/machine.h"

namespace win32 {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScopedEnv {
 public:
  // A null value unsets the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh, empty platform state for one test: the machine of this process, and of the
// programs it starts, which find it in PLATFORM_DIR.
class FreshPlatformDir {
 public:
  FreshPlatformDir() : env_("PLATFORM_DIR", dir_.path().c_str()), machine_(dir_.path()) {}
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedEnv env_;
  Machine machine_;
};

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& contents) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

// The folder of this build's programs: ctest names the build folder, else it is the test's own.
inline std::filesystem::path programFolder() {
  if (const char* build = std::getenv("QX_BUILD_DIR")) return std::filesystem::path(build) / "bin";
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

struct ProgramRun {
  int status = -1;  // -1 when the program did not exit by itself
  std::string out, err;
};

// Runs the program with the arguments in folder (this process's when empty), its standard
// input read from input, in this process's environment.
inline ProgramRun runProgram(const std::filesystem::path& program, std::vector<std::string> args = {},
                             const std::filesystem::path& folder = {}, std::string_view input = {}) {
  const TempDir io;
  const auto in = io.path() / "stdin", out = io.path() / "stdout", err = io.path() / "stderr";
  writeFile(in, std::string(input));
  std::string path = program.string();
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
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) throw std::system_error(errno, std::generic_category(), "waitpid");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

}  // namespace win32
