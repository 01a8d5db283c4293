#pragma once
// For the end-to-end tests of the IDE: each case has a fresh platform folder and a scratch
// copy of the example project, and runs the built programs (register, ide, Quendrilax) as a
// user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/scratch.h"

namespace ide::endtoend {

using Outcome = tests::support::ProgramRun;
using tests::support::processOf;
using tests::support::program;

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
  static void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    tests::support::writeFile(path, std::string(bytes));
  }

 private:
  tests::support::FreshPlatformDir platform_;
  tests::support::TempDir scratch_;
};

// The lines of text that contain part.
std::vector<std::string> linesWith(std::string_view text, std::string_view part);

}  // namespace ide::endtoend
