#include "tests/ide/programs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ide::endtoend {

namespace fs = std::filesystem;

fs::path binFolder() {
  if (const char* build = std::getenv("QX_BUILD_DIR")) return fs::path(build) / "bin";
  return fs::read_symlink("/proc/self/exe").parent_path();
}

namespace {

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

IdeEndToEnd::IdeEndToEnd() : env_("PLATFORM_DIR", platform_.path().c_str()) {
  fs::copy(fs::path(QX_SOURCE_DIR) / "examples", project(), fs::copy_options::recursive);
}

std::string IdeEndToEnd::projectFile(std::string_view name) const { return fileText(project(name)); }

void IdeEndToEnd::writeFile(const fs::path& path, std::string_view bytes) const {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

Outcome IdeEndToEnd::run(const fs::path& program, const std::vector<std::string>& args, std::string_view input) const {
  const fs::path in = scratch_.path() / "stdin", out = scratch_.path() / "stdout", err = scratch_.path() / "stderr";
  writeFile(in, input);
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string folder = project().string();
  const pid_t child = fork();
  if (child == 0) {
    const int fds[] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                       open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    if (chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(out), fileText(err)};
}

Outcome IdeEndToEnd::registerAddIn() const { return run(binFolder() / "register", {}); }

Outcome IdeEndToEnd::ide(const std::vector<std::string>& commands) const {
  std::vector<std::string> args{"Example.vbp"};
  for (const std::string& command : commands) {
    args.push_back("-c");
    args.push_back(command);
  }
  return run(binFolder() / "ide", args);
}

std::vector<std::string> linesWith(std::string_view text, std::string_view part) {
  std::vector<std::string> found;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace ide::endtoend
