#pragma once
// Command lines typed at a terminal, with line editing and a history of the lines entered
// (libedit), kept in a file between sessions.

#include <filesystem>
#include <optional>
#include <string>

namespace ide {

class LineEditor {
 public:
  // The history is read from historyFile, and each line entered is added to it; a file that
  // cannot be read or written only loses the history.
  LineEditor(std::string prompt, std::filesystem::path historyFile);

  // The next line without its line end; nothing at the end of input (Ctrl-D).
  std::optional<std::string> readLine();

 private:
  std::string prompt_;
  std::filesystem::path historyFile_;
};

}  // namespace ide
