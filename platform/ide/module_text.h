#pragma once
// The text of a code module as the IDE holds it: the visible lines in UTF-8, each with the
// hidden Attribute lines that follow it in the file, and each with the line end it had there.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/gap_buffer.h"

namespace ide {

// A line as stored in the file: its bytes in the file's code page, without the line end.
struct RawLine {
  std::string bytes;
  bool crlf = true;  // the line end it has when it has one: CR LF, else LF
};

struct CodeLine {
  std::string text;
  bool crlf = true;
  std::vector<RawLine> hidden;
};

class ModuleText {
 public:
  ModuleText() = default;
  // newLinesCrlf: the line end of the lines inserted later, the file's own.
  ModuleText(std::vector<CodeLine> lines, bool newLinesCrlf);

  size_t size() const { return lines_.size(); }
  const CodeLine& operator[](size_t i) const { return lines_[i]; }
  const std::string& text(size_t i) const { return lines_[i].text; }

  // Puts the lines before line index at (0 .. size()); the hidden lines of the line above
  // stay with it.
  void insert(size_t at, std::vector<std::string> texts);

  std::vector<std::string> visibleLines() const;

 private:
  vb::GapBuffer<CodeLine> lines_;
  bool newLinesCrlf_ = true;
};

}  // namespace ide
