#pragma once
// The text of a code module as the IDE holds it: the visible lines in UTF-8, each with the
// hidden Attribute lines that follow it in the file, and each with the line end it had there.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/gap_buffer.h"

namespace ide {

// The line end a line has when it has one.
enum class LineEnd { CrLf, Lf, Cr };

inline std::string_view lineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    default: return "\r\n";
  }
}

// A line as stored in the file: its bytes in the file's code page, without the line end.
struct RawLine {
  std::string bytes;
  LineEnd end = LineEnd::CrLf;
};

struct CodeLine {
  std::string text;
  LineEnd end = LineEnd::CrLf;
  std::vector<RawLine> hidden;
  // The bytes the file holds for text when they are more than its ASCII: encoding the text
  // again could give other bytes (a code page may hold one character twice).
  std::optional<std::string> fileBytes;
};

class ModuleText {
 public:
  ModuleText() = default;
  // newLines: the line end of the lines inserted later, the file's own.
  ModuleText(std::vector<CodeLine> lines, LineEnd newLines);

  size_t size() const { return lines_.size(); }
  const CodeLine& operator[](size_t i) const { return lines_[i]; }
  const std::string& text(size_t i) const { return lines_[i].text; }

  // Puts the lines before line index at (0 .. size()); the hidden lines of the line above
  // stay with it.
  void insert(size_t at, std::vector<std::string> texts);

  std::vector<std::string> visibleLines() const;

 private:
  vb::GapBuffer<CodeLine> lines_;
  LineEnd newLines_ = LineEnd::CrLf;
};

}  // namespace ide
