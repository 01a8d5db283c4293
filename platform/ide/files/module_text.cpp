/*
 * Holds a module's text as a list of offsets and sizes into one arena that starts with the file's
 * own bytes. An ASCII line points straight into those bytes, any other line of the file to its
 * decoded text behind them, and inserted text comes after that, so an offset alone tells where a
 * line came from. Edits change the list and add to the arena, and each one calls keepSaved first
 * so that the saved lines can be listed, compared or put back. Offsets grow with each addition,
 * and the binary searches depend on that order.
 */
#include "platform/ide/files/module_text.h"

#include <algorithm>

#include "platform/ide/files/file_preamble.h"
#include "platform/runtime/utf8.h"

namespace ide {

// For "A\r\nB", offset 0 gives "A", CR LF and next 3; offset 3 gives "B", no line end and next 4,
// the file's size, which ends a caller's loop.
LineBreaks::Line LineBreaks::lineAt(std::string_view file, size_t at) const {
  const size_t stop = file.find(crOnly_ ? '\r' : '\n', at);
  if (stop == std::string_view::npos) return {file.substr(at), std::nullopt, file.size()};
  std::string_view bytes = file.substr(at, stop - at);
  LineEnd end = crOnly_ ? LineEnd::Cr : LineEnd::Lf;
  if (!crOnly_ && bytes.ends_with('\r')) {
    bytes.remove_suffix(1);
    end = LineEnd::CrLf;
  }
  return {bytes, end, stop + 1};
}

// Meant for bytes that end in a line end: anything not ending in CR LF is taken for LF.
LineEnd LineBreaks::lastLineEnd(std::string_view bytes) const {
  if (crOnly_) return LineEnd::Cr;
  return bytes.ends_with("\r\n") ? LineEnd::CrLf : LineEnd::Lf;
}

size_t LineBreaks::countLineEnds(std::string_view bytes) const {
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), crOnly_ ? '\r' : '\n'));
}

// body is the number of header lines to leave out. decoded holds the header's lines too, so it is
// indexed by the line's number in the file.
ModuleText::ModuleText(std::string file, size_t body, const std::vector<std::string_view>& decoded, LineEnd newLines)
    : fileSize_(file.size()), breaks_(file), newLines_(newLines) {
  arena_.adopt(std::move(file));
  // This view is read while the loop below adds decoded lines to the same arena, so adding must
  // not move the adopted bytes.
  const std::string_view bytes = arena_.at(0, static_cast<uint32_t>(fileSize_));
  for (size_t n = 0; n < body && body_ < bytes.size(); ++n) body_ = breaks_.lineAt(bytes, body_).next;
  std::vector<Line> lines;
  lines.reserve(decoded.size() - std::min(body, decoded.size()));
  for (size_t at = body_, n = body; at < bytes.size(); ++n) {
    const LineBreaks::Line line = breaks_.lineAt(bytes, at);
    // The header takes the leading Attribute lines, so a hidden line always has one above it.
    if (!isAttributeLine(line.bytes) || lines.empty()) {
      if (vb::isAscii(line.bytes)) {
        lines.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(line.bytes.size())});
      } else {
        lines.push_back({arena_.add(decoded[n]), static_cast<uint32_t>(decoded[n].size())});
        // Pairs the decoded text's place with the line's place in the file, which is what later
        // gives the original bytes back.
        decoded_.push_back({lines.back().at, static_cast<uint32_t>(at)});
      }
    }
    at = line.next;
  }
  lines_ = vb::GapBuffer<Line>(std::move(lines));
  // Must be taken after the last decoded line and before the first insertion, as it is the border
  // between the two.
  decodedEnd_ = arena_.end();
  saved();
}

void ModuleText::insert(size_t at, const std::vector<std::string_view>& texts) {
  keepSaved();
  std::vector<Line> inserted;
  inserted.reserve(texts.size());
  for (const std::string_view text : texts) {
    inserted.push_back({arena_.add(text), static_cast<uint32_t>(text.size())});
    insertedAscii_ = insertedAscii_ && vb::isAscii(text);
  }
  lines_.insert(at, inserted.begin(), inserted.end());
}

void ModuleText::insert(size_t at, std::string_view text, const std::vector<std::string_view>& lines) {
  keepSaved();
  const uint32_t place = arena_.add(text);
  insertedAscii_ = insertedAscii_ && vb::isAscii(text);  // its line ends are ASCII
  // The text is stored once and each line is found by its distance from the text's start: with the
  // text at 500, the "y" of "x\r\ny" is at 503.
  lines_.insertMade(at, lines.size(), [&](size_t k) {
    return Line{place + static_cast<uint32_t>(lines[k].data() - text.data()), static_cast<uint32_t>(lines[k].size())};
  });
}

void ModuleText::erase(size_t at, size_t count) {
  keepSaved();
  // Has to look before the lines are gone. Deleting inserted lines alone leaves the mark as it
  // was.
  for (size_t i = at; i < at + count && !fileLinesDeleted_; ++i) fileLinesDeleted_ = fileOffsetOf(i).has_value();
  lines_.erase(at, count);
}

void ModuleText::replace(size_t at, std::string_view text) {
  keepSaved();
  std::optional<size_t> old = fileOffsetOf(at);
  // A line replaced before passes its place in the file on, so its hidden lines stay attached. An
  // inserted line has no such place and none is recorded.
  if (!old) old = replacedOffsetOf(at);
  const Line line{arena_.add(text), static_cast<uint32_t>(text.size())};
  if (old) replaced_.push_back({line.at, static_cast<uint32_t>(*old)});
  insertedAscii_ = insertedAscii_ && vb::isAscii(text);
  lines_.replace(at, line);
}

std::optional<size_t> ModuleText::fileOffsetOf(size_t i) const {
  const uint32_t at = lines_[i].at;
  // With a file of 100 bytes and decoded text up to 120, offset 40 is its own answer, 110 is
  // looked up and 130 is an inserted line.
  if (at < fileSize_) return at;
  if (at >= decodedEnd_) return std::nullopt;
  const auto found = std::lower_bound(decoded_.begin(), decoded_.end(), at,
                                      [](const Decoded& d, uint32_t text) { return d.text < text; });
  if (found == decoded_.end() || found->text != at) return std::nullopt;
  return found->bytes;
}

std::optional<size_t> ModuleText::replacedOffsetOf(size_t i) const {
  const uint32_t at = lines_[i].at;
  const auto found = std::lower_bound(replaced_.begin(), replaced_.end(), at,
                                      [](const Decoded& r, uint32_t text) { return r.text < text; });
  if (found == replaced_.end() || found->text != at) return std::nullopt;
  return found->bytes;
}

std::string_view ModuleText::hiddenAfter(size_t at) const {
  const std::string_view file = fileBytes();
  const size_t start = breaks_.lineAt(file, at).next;
  return file.substr(start, endOfFileLine(file, at) - start);
}

// An ASCII line has the same size here as in the file, so its end needs no search. A decoded one
// may not: "é" is one byte in code page 1252 and two in UTF-8, so its end is looked for from its
// place in the file.
size_t ModuleText::endOfFileLine(std::string_view file, Line line, size_t at) const {
  return endOfHiddenLines(
      file, line.at < fileSize_ ? breaks_.nextAfter(file, line.at + line.size) : breaks_.lineAt(file, at).next);
}

size_t ModuleText::endOfHiddenLines(std::string_view file, size_t at) const {
  while (at < file.size() && isAttributeLine(file.substr(at))) at = breaks_.lineAt(file, at).next;
  return at;
}

// Gives the line with its line end and the hidden lines after it, or nothing for an inserted or
// replaced line.
std::optional<std::string_view> ModuleText::fileBytesOf(size_t i) const {
  const std::optional<size_t> at = fileOffsetOf(i);
  if (!at) return std::nullopt;
  const std::string_view file = fileBytes();
  return file.substr(*at, endOfFileLine(file, *at) - *at);
}

std::string ModuleText::joined(size_t first, size_t count) const {
  std::string out;
  // Returns before count - 1 could wrap around.
  if (count == 0) return out;
  const size_t last = first + count - 1;
  size_t bytes = 2 * (count - 1);
  for (size_t i = first; i <= last; ++i) bytes += lines_[i].size;
  out.reserve(bytes);
  // Most lines are the file's and follow each other there with CR LF between them: such a run
  // is copied at once, as the file holds it.
  const std::string_view file = fileBytes();
  // A hidden line between two visible ones makes the distance larger than 2 and so ends the run.
  const auto followsWithCrLf = [&](uint32_t end, const Line& next) {
    return next.at < fileSize_ && next.at == end + 2 && file.substr(end, 2) == "\r\n";
  };
  TextArena::Reader texts(arena_);
  for (size_t i = first; i <= last;) {
    if (i > first) out.append("\r\n");
    const uint32_t start = lines_[i].at;
    uint32_t end = start + lines_[i].size;
    for (++i; i <= last && followsWithCrLf(end, lines_[i]); ++i) end = lines_[i].at + lines_[i].size;
    // Text outside the file is always a single line here, since a run goes on only with lines
    // inside the file.
    out.append(start < fileSize_ ? file.substr(start, end - start) : texts.at(start, end - start));
  }
  return out;
}

std::vector<std::string> ModuleText::visibleLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) out.emplace_back(text(i));
  return out;
}

std::vector<std::string> ModuleText::savedLines() const {
  if (savedAreVisible_) return visibleLines();
  std::vector<std::string> out;
  out.reserve(saved_.size());
  for (const Line& line : saved_) out.emplace_back(arena_.at(line.at, line.size));
  return out;
}

// Compares text and not offsets, so a line deleted and typed again is equal to the saved one.
bool ModuleText::differsFromSaved() const {
  if (savedAreVisible_) return false;
  if (saved_.size() != lines_.size()) return true;
  for (size_t i = 0; i < saved_.size(); ++i)
    if (text(i) != arena_.at(saved_[i].at, saved_[i].size)) return true;
  return false;
}

void ModuleText::keepSaved() {
  // Only the first edit after a save copies the list; later ones would overwrite it with edited
  // lines.
  if (!savedAreVisible_) return;
  saved_ = lines_.items();
  savedAreVisible_ = false;
}

void ModuleText::saved() {
  // The swap gives the memory back, which clear() need not do.
  std::vector<Line>().swap(saved_);
  savedAreVisible_ = true;
}

void ModuleText::revert() {
  if (savedAreVisible_) return;
  lines_ = vb::GapBuffer<Line>(std::move(saved_));
  saved();
}

}  // namespace ide
