/*
 * Locates the built programs and finds a running one by scanning /proc for its executable and its
 * environment.
 */
#include "tests/addin/programs.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace endtoend {

namespace fs = std::filesystem;

fs::path program(const char* name) {
  const char* build = std::getenv("QX_BUILD_DIR");
  return build ? fs::path(build) / "bin" / name : fs::path();
}

pid_t processOf(const fs::path& program, const fs::path& platformDir) {
  // Resolved because an exe link names the real file; canonical throws if the program does not
  // exist.
  const fs::path executable = fs::canonical(program);
  const std::string wanted = "PLATFORM_DIR=" + platformDir.string();
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // An unreadable link yields an empty path, which never equals the executable, so that process
    // is skipped.
    if (fs::read_symlink(entry.path() / "exe", ignored) != executable) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t start = 0; start < environment.size();) {
      // Entries end in a NUL; one without it runs to the end of the text.
      const size_t end = std::min(environment.find('\0', start), environment.size());
      if (environment.compare(start, end - start, wanted) == 0) return static_cast<pid_t>(std::stol(name));
      start = end + 1;
    }
  }
  return 0;
}

}  // namespace endtoend
