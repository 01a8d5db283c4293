#pragma once
// The text of a code module as the IDE holds it. The file's bytes are kept once, as read; a
// visible line of the file is a place in them, and the hidden Attribute lines that follow it
// there and its own line end stay with it by staying where they are. A line inserted or
// replaced since, and the UTF-8 text of a line of the file that is more than ASCII, are kept
// beside them; a replaced line of the file keeps its hidden lines, a deleted one takes them
// along, as the member they describe goes with its code.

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
  // Where the next line begins after the line whose text ends at offset end of file, where its
  // line end begins: a CR there begins a CR LF, as a lone CR is part of a line's text, unless
  // the file's lines end with a CR.
  size_t nextAfter(std::string_view file, size_t end) const { return end + (!crOnly_ && file[end] == '\r' ? 2 : 1); }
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
  // The same for lines that are the pieces of text, in order, cut at its line ends: the text is
  // kept once, its line ends with it, and each line is a place in it.
  void insert(size_t at, std::string_view text, const std::vector<std::string_view>& lines);
  // Takes out the count lines from line index at on (at + count <= size()).
  void erase(size_t at, size_t count);
  // Line index at (below size()) holds text from now on.
  void replace(size_t at, std::string_view text);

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
  // and inserted(i, text(i)) for each line inserted since the file was read.
  template <class Kept, class Inserted>
  void forEachRun(Kept&& kept, Inserted&& inserted) const;
  // Lines first .. first + count - 1 (within size()) joined by CR LF.
  std::string joined(size_t first, size_t count) const;
  const LineBreaks& breaks() const { return breaks_; }
  // The bytes of the file and of the texts kept beside it.
  size_t bytesHeld() const { return arena_.end(); }
  LineEnd newLines() const { return newLines_; }

  std::vector<std::string> visibleLines() const;
  // The visible lines as they were when the file was read or last saved.
  std::vector<std::string> savedLines() const;
  // Whether the visible lines differ from the saved ones.
  bool differsFromSaved() const;
  // The lines as they are have been saved.
  void saved();
  // The lines as they were when the file was read or last saved, again.
  void revert();

 private:
  // A line's text as a place in the arena: at the start of the arena lie the file's bytes,
  // and a line of the file that is ASCII is its own text there.
  struct Line {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  // Where line i begins in the file; nothing for a line inserted since the file was read. A
  // replaced line is none of the file's, but it keeps the hidden lines of the one it replaced.
  std::optional<size_t> fileOffsetOf(size_t i) const;
  std::optional<size_t> replacedOffsetOf(size_t i) const;
  // The hidden lines that follow the line of the file at offset at, each with its line end.
  std::string_view hiddenAfter(size_t at) const;
  // Where the bytes of the line of the file at offset at end: its line end, and its hidden
  // lines, are among them.
  size_t endOfFileLine(std::string_view file, size_t at) const {
    return endOfHiddenLines(file, breaks_.lineAt(file, at).next);
  }
  // The same for line, which is at offset at: the line end of a line that is ASCII begins
  // where its text ends, and is not looked for.
  size_t endOfFileLine(std::string_view file, Line line, size_t at) const;
  // Where the hidden lines from offset at on end: at where there are none.
  size_t endOfHiddenLines(std::string_view file, size_t at) const;
  std::string_view fileBytes() const { return arena_.at(0, static_cast<uint32_t>(fileSize_)); }
  // Before an edit: the lines as saved are kept apart from the visible ones.
  void keepSaved();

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
  uint32_t decodedEnd_ = 0;       // the decoded texts lie below it, the inserted ones above
  // Replaced lines of the file: where the new text went, where the old line's bytes are; by
  // text, which rises as texts are added.
  std::vector<Decoded> replaced_;
  // Deleted lines of the file end a run of its bytes: the next line kept is no longer the one
  // right after the last.
  bool fileLinesDeleted_ = false;
  // The lines as read or last saved. None are kept while they are the visible ones, from a
  // read or a save until the next edit, so that a module unedited since keeps one table of
  // its lines, not two.
  std::vector<Line> saved_;
  bool savedAreVisible_ = true;
  bool insertedAscii_ = true;
};

template <class Kept, class Inserted>
void ModuleText::forEachRun(Kept&& kept, Inserted&& inserted) const {
  const std::string_view file = fileBytes();
  constexpr size_t kNoRun = std::string_view::npos;
  size_t start = kNoRun;  // of the run being gathered
  Line last;              // its last line
  size_t lastAt = 0;      // where that begins in the file
  const auto endRun = [&] {
    kept(file.substr(start, endOfFileLine(file, last, lastAt) - start));
    start = kNoRun;
  };
  // The decoded lines of the file come in the order of decoded_: the next one met is this one
  // or, once lines were deleted, one further on.
  auto nextDecoded = decoded_.begin();
  // The inserted lines mostly lie one after the other in a block of the arena.
  TextArena::Reader texts(arena_);
  for (size_t i = 0; i < size(); ++i) {
    // A line of the file that is ASCII is its own text at the front of the arena.
    const Line line = lines_[i];
    const bool decoded = line.at >= fileSize_ && line.at < decodedEnd_;
    if (decoded)
      while (nextDecoded->text != line.at) ++nextDecoded;
    if (line.at < fileSize_ || decoded) {
      const size_t offset = decoded ? nextDecoded->bytes : line.at;
      if (start != kNoRun && fileLinesDeleted_ && endOfFileLine(file, last, lastAt) != offset) endRun();
      if (start == kNoRun) start = offset;
      last = line;
      lastAt = offset;
      continue;
    }
    if (start != kNoRun) endRun();
    inserted(i, texts.at(line.at, line.size));
    if (replaced_.empty()) continue;
    if (const std::optional<size_t> replaced = replacedOffsetOf(i)) {
      const std::string_view hidden = hiddenAfter(*replaced);
      if (!hidden.empty()) kept(hidden);
    }
  }
  if (start != kNoRun) endRun();
}

}  // namespace ide
