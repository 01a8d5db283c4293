#pragma once
// The text of a code module as the IDE holds it. The file's bytes are kept once, as read; a
// visible line of the file is a place in them, and the hidden Attribute lines that follow it
// there and its own line end stay with it by staying where they are. A line inserted since,
// and the UTF-8 text of a line of the file that is more than ASCII, are kept beside them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ide/files/text_arena.h"
#include "platform/runtime/gap_buffer.h"

namespace ide {

// The line end a line has when it has one.
enum class LineEnd { CrLf, Lf, Cr };

inline std::string_view lineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return "\n";
    case LineEnd::Cr:
      return "\r";
    default:
      return "\r\n";
  }
}

// Where a file's lines end. LF ends a line, CR LF too; a lone CR is part of the line, so that
// it is written back as it was, unless the file has no LF at all: then CR ends its lines, as
// in files of old Macs.
class LineBreaks {
 public:
  LineBreaks() = default;
  explicit LineBreaks(std::string_view file)
      : crOnly_(file.find('\n') == std::string_view::npos && file.find('\r') != std::string_view::npos) {}

  struct Line {
    std::string_view bytes;      // without the line end
    std::optional<LineEnd> end;  // nothing for a last line without one
    size_t next = 0;             // where the next line begins
  };
  // The line that begins at offset at (below file.size()).
  Line lineAt(std::string_view file, size_t at) const;
  bool endsWithLineEnd(std::string_view file) const { return file.empty() || file.back() == (crOnly_ ? '\r' : '\n'); }
  // The line end of the last line of bytes, which ends with one.
  LineEnd lastLineEnd(std::string_view bytes) const;
  // The number of line ends in bytes.
  size_t countLineEnds(std::string_view bytes) const;

 private:
  bool crOnly_ = false;
};

class ModuleText {
 public:
  ModuleText() = default;
  // file: the file's bytes, its last line ended too. Its lines from line index body on are the
  // module's, each Attribute line among them hidden with the line above. decoded[n]: the UTF-8
  // text of line n, looked at for a line that is more than ASCII. newLines: the line end of
  // the lines inserted later, the file's own.
  ModuleText(std::string file, size_t body, const std::vector<std::string_view>& decoded, LineEnd newLines);

  size_t size() const { return lines_.size(); }
  // Valid until the text changes.
  std::string_view text(size_t i) const { return arena_.at(lines_[i].at, lines_[i].size); }

  // Puts the lines before line index at (0 .. size()); the hidden lines of the line above
  // stay with it.
  void insert(size_t at, const std::vector<std::string_view>& texts);

  // The file's bytes before its first visible line: the hidden header.
  std::string_view header() const { return arena_.at(0, static_cast<uint32_t>(body_)); }
  // Line i as the file holds it: its bytes, its line end, and its hidden lines, each with its
  // line end; nothing for a line inserted since the file was read.
  std::optional<std::string_view> fileBytesOf(size_t i) const;
  // Whether every line inserted since the file was read is ASCII, its text its bytes in any
  // code page.
  bool insertedAscii() const { return insertedAscii_; }
  // The text in order, for writing it: kept(bytes) for each run of lines kept from the file,
  // as the file holds them (lines of a file keep their order, so a run is one piece of it),
  // and inserted(i) for each line inserted since the file was read.
  template <class Kept, class Inserted>
  void forEachRun(Kept&& kept, Inserted&& inserted) const;
  const LineBreaks& breaks() const { return breaks_; }
  // The bytes of the file and of the texts kept beside it.
  size_t bytesHeld() const { return arena_.end(); }
  LineEnd newLines() const { return newLines_; }

  std::vector<std::string> visibleLines() const;
  // The visible lines without those inserted since the file was read or last saved.
  std::vector<std::string> savedLines() const;
  // The lines inserted so far have been saved.
  void saved() { savedEnd_ = arena_.end(); }

 private:
  // A line's text as a place in the arena: at the start of the arena lie the file's bytes,
  // and a line of the file that is ASCII is its own text there.
  struct Line {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  // Where line i begins in the file; nothing for a line inserted since the file was read.
  std::optional<size_t> fileOffsetOf(size_t i) const;
  std::string_view fileBytes() const { return arena_.at(0, static_cast<uint32_t>(fileSize_)); }

  // A line of the file whose text had to be decoded: where its text went, where its bytes are.
  struct Decoded {
    uint32_t text = 0;
    uint32_t bytes = 0;
  };
  TextArena arena_;
  size_t fileSize_ = 0;
  size_t body_ = 0;
  LineBreaks breaks_;
  LineEnd newLines_ = LineEnd::CrLf;
  vb::GapBuffer<Line> lines_;
  std::vector<Decoded> decoded_;  // by text, which rises with the line
  uint32_t savedEnd_ = 0;
  bool insertedAscii_ = true;
};

template <class Kept, class Inserted>
void ModuleText::forEachRun(Kept&& kept, Inserted&& inserted) const {
  constexpr size_t kNoRun = std::string_view::npos;
  size_t start = kNoRun;  // of the run being gathered
  // The decoded lines of the file come in the order of decoded_: the next one met is this one.
  auto nextDecoded = decoded_.begin();
  for (size_t i = 0; i < size(); ++i) {
    // A line of the file that is ASCII is its own text at the front of the arena.
    const uint32_t at = lines_[i].at;
    const bool decoded = at >= fileSize_ && nextDecoded != decoded_.end() && nextDecoded->text == at;
    if (at < fileSize_ || decoded) {
      if (start == kNoRun) start = decoded ? nextDecoded->bytes : at;
      if (decoded) ++nextDecoded;
      continue;
    }
    if (start != kNoRun) {
      const std::string_view last = *fileBytesOf(i - 1);
      kept(fileBytes().substr(start, static_cast<size_t>(last.data() + last.size() - fileBytes().data()) - start));
      start = kNoRun;
    }
    inserted(i);
  }
  if (start != kNoRun) kept(fileBytes().substr(start));
}

}  // namespace ide
