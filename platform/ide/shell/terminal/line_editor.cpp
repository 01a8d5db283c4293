#include "platform/ide/shell/terminal/line_editor.h"

#include <editline/readline.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/runtime/error.h"
#include "platform/win32/file_store.h"

namespace ide {

namespace {

constexpr int kHistoryLines = 1000;

}  // namespace

LineEditor::LineEditor(std::string prompt, std::filesystem::path historyFile)
    : prompt_(std::move(prompt)), historyFile_(std::move(historyFile)) {
  using_history();
  stifle_history(kHistoryLines);
  read_history(historyFile_.c_str());
}

std::optional<std::string> LineEditor::readLine() {
  errno = 0;
  const std::unique_ptr<char, decltype(&std::free)> line(readline(prompt_.c_str()), &std::free);
  // Ctrl-C drops the line being typed, as a shell does; only Ctrl-D ends the input.
  if (!line && errno == EINTR) return std::string();
  if (!line) return std::nullopt;
  std::string text(line.get());
  if (text.find_first_not_of(" \t") != std::string::npos) {
    add_history(line.get());
    try {
      win32::makePrivateFolders(historyFile_.parent_path());
      write_history(historyFile_.c_str());
    } catch (const vb::Error&) {
      // Only the history is lost.
    }
  }
  return text;
}

}  // namespace ide
