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

// The running process of that executable whose PLATFORM_DIR is platformDir; 0 when there is
// none. A server that activation started is nobody's child, so it is found this way.
pid_t processOf(const std::filesystem::path& program, const std::filesystem::path& platformDir);

}  // namespace tests::support
