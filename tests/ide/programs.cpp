/*
 * Starts the built programs for the tests: registerAddIn and ide both go through run, whose
 * working folder is the scratch project, so relative names such as Example.vbp resolve there.
 */
#include "tests/ide/programs.h"

#include <sstream>

namespace ide::endtoend {

namespace fs = std::filesystem;

// The scratch folder's member is constructed before this body, so project() is usable here; a
// failed copy throws.
IdeEndToEnd::IdeEndToEnd() { fs::copy(fs::path(QX_SOURCE_DIR) / "examples", project(), fs::copy_options::recursive); }

std::string IdeEndToEnd::projectFile(std::string_view name) const { return tests::support::readFile(project(name)); }

Outcome IdeEndToEnd::run(const fs::path& program, const std::vector<std::string>& args, std::string_view input) const {
  return tests::support::runProgram(program, args, project(), input);
}

Outcome IdeEndToEnd::registerAddIn() const { return run(program("register"), {}); }

Outcome IdeEndToEnd::ide(const std::vector<std::string>& commands) const {
  std::vector<std::string> args{"Example.vbp"};
  // Order is kept: {"code Module1", "save"} gives Example.vbp -c "code Module1" -c save.
  for (const std::string& command : commands) {
    args.push_back("-c");
    args.push_back(command);
  }
  return run(program("ide"), args);
}

std::vector<std::string> linesWith(std::string_view text, std::string_view part) {
  std::vector<std::string> found;
  std::istringstream lines{std::string(text)};
  // Only the \n is stripped, so a line ending in \r\n keeps its \r.
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace ide::endtoend
