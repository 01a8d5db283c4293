#pragma once
// For the end-to-end tests of the IDE: each case has a fresh platform folder and a scratch
// copy of the example project, and runs the built programs (register, ide, Quendrilax) from
// $QX_BUILD_DIR/bin as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/test_support.h"
#include "tests/addin/programs.h"

namespace ide::endtoend {

using Outcome = win32::ProgramRun;

// The folder of the built programs.
inline std::filesystem::path binFolder() { return win32::programFolder(); }

class IdeEndToEnd : public ::testing::Test {
 public:
  IdeEndToEnd();

  // Runs the program with the arguments in the project's folder, its standard input read
  // from input; status -1 when it did not exit by itself.
  Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
              std::string_view input = {}) const;
  // register, as the user runs it once.
  Outcome registerAddIn() const;
  // ide on the example project with one -c a command.
  Outcome ide(const std::vector<std::string>& commands) const;

  std::filesystem::path project(std::string_view name = {}) const { return scratch_.path() / "project" / name; }
  std::string projectFile(std::string_view name) const;
  std::filesystem::path platformDir() const { return platform_.path(); }
  void writeFile(const std::filesystem::path& path, std::string_view bytes) const {
    win32::writeFile(path, std::string(bytes));
  }

 private:
  win32::FreshPlatformDir platform_;
  win32::TempDir scratch_;
};

// The add-in server that activation started is nobody's child: found by its executable and
// PLATFORM_DIR, as the add-in's own end-to-end tests find it.
using ::endtoend::processOf;

// The lines of text that contain part.
std::vector<std::string> linesWith(std::string_view text, std::string_view part);

}  // namespace ide::endtoend
