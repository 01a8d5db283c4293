#include "tests/support/programs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/support/scratch.h"

namespace tests::support {

namespace fs = std::filesystem;

fs::path programFolder() {
  if (const char* build = std::getenv("QX_BUILD_DIR")) return fs::path(build) / "bin";
  return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path program(std::string_view name) { return programFolder() / name; }

ProgramRun runProgram(const fs::path& program, std::vector<std::string> args, const fs::path& folder,
                      std::string_view input) {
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

pid_t processOf(const fs::path& program, const fs::path& platformDir) {
  const fs::path executable = fs::canonical(program);
  const std::string wanted = "PLATFORM_DIR=" + platformDir.string();
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "exe", ignored) != executable) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t start = 0; start < environment.size();) {
      const size_t end = std::min(environment.find('\0', start), environment.size());
      if (environment.compare(start, end - start, wanted) == 0) return static_cast<pid_t>(std::stol(name));
      start = end + 1;
    }
  }
  return 0;
}

}  // namespace tests::support
