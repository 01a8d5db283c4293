#pragma once
// Command lines typed at a terminal, with line editing and a history of the lines entered
// (libedit).

#include <optional>
#include <string>

namespace ide {

class LineEditor {
 public:
  explicit LineEditor(std::string prompt);

  // The next line without its line end; nothing at the end of input (Ctrl-D).
  std::optional<std::string> readLine();

 private:
  std::string prompt_;
};

}  // namespace ide
