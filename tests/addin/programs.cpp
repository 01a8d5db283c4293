#include "tests/addin/programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

extern char** environ;

namespace endtoend {

namespace fs = std::filesystem;

fs::path program(const char* name) {
  const char* build = std::getenv("QX_BUILD_DIR");
  return build ? fs::path(build) / "bin" / name : fs::path();
}

int run(const fs::path& program, const fs::path& output) {
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace endtoend
