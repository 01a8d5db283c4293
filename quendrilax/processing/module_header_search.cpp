#include "quendrilax/processing/module_header_search.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "quendrilax/processing/scanner.h"

namespace quendrilax {

namespace {

constexpr std::array<std::string_view, 4> kPlaceholders{"%d", "%t", "%n", "%o"};

bool isPlaceholder(std::string_view text) { return std::ranges::find(kPlaceholders, text) != kPlaceholders.end(); }

bool holdsPlaceholder(std::string_view text) {
  return std::ranges::any_of(kPlaceholders, [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

bool endsWithLineEnd(std::string_view text) { return text.ends_with('\r') || text.ends_with('\n'); }

// The header's lines; the last one keeps the header's final line end, which makes Find match
// it as a whole line.
std::vector<std::string> headerLines(const std::string& sHeader) {
  std::vector<std::string> lines = vb::splitCodeLines(sHeader);
  if (endsWithLineEnd(sHeader)) lines.back() += "\r\n";
  return lines;
}

bool isAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }
char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the line in upper case is upper; a plain ASCII line is compared byte by byte, as
// every line of the module may be.
bool upperCaseIs(std::string_view line, std::string_view upper) {
  if (!vb::isAscii(line)) return vb::UCase(line) == upper;
  return std::equal(line.begin(), line.end(), upper.begin(), upper.end(),
                    [&](char x, char y) { return toUpperAscii(x) == y; });
}

// The expanded header as it is: its lines but the last equal module lines one after another,
// case ignored, and Find matches the last one on the line below them.
vb::Long findExpanded(const host::CodeModule& oModule, const std::string& sHeader) {
  const std::vector<std::string> lines = headerLines(sHeader);
  vb::Long lLine = 1;
  if (lines.size() == 1) return Find(lLine, sHeader, oModule) ? lLine : 0;

  std::vector<std::string> upperLines;
  for (size_t i = 0; i + 1 < lines.size(); ++i) upperLines.push_back(vb::UCase(lines[i]));
  const auto k = static_cast<vb::Long>(lines.size());
  std::string storage;
  host::CodeModule::LineReader reader(oModule);
  for (vb::Long start = 1; start + k - 1 <= oModule.CountOfLines(); ++start) {
    vb::Long i = 0;
    while (i < k - 1 && upperCaseIs(reader.Line(start + i, storage), upperLines[static_cast<size_t>(i)])) ++i;
    if (i < k - 1) continue;
    vb::Long last = start + k - 1;
    if (Find(last, lines.back(), oModule, last + 1)) return start;
  }
  return 0;
}

// One line of the header in upper case, cut at its placeholders, and whether a module line
// must match it whole or only begin with it.
struct LinePattern {
  std::vector<std::string> pieces;
  bool whole = true;

  LinePattern(std::string_view line, bool lastLine) {
    // The last line is matched as Find matches a target: whole when it ends in line ends,
    // tabs or blanks, which are not part of it.
    std::string text(line);
    if (lastLine) {
      text = MyTrim(std::string(line));
      whole = text.size() < line.size();
    }
    pieces.emplace_back();
    for (size_t i = 0; i < text.size(); ++i) {
      if (isPlaceholder(std::string_view(text).substr(i, 2))) {
        pieces.emplace_back();
        ++i;
      } else {
        pieces.back() += text[i];
      }
    }
    for (std::string& piece : pieces) piece = vb::UCase(piece);
  }

  // Whether a character of ASCII differs from the first piece's, where both are ASCII up to
  // it: most lines that begin with the piece's letter differ a few characters on, before the
  // line need be put in upper case.
  bool differsInAsciiHead(std::string_view sLine) const {
    const std::string_view first = pieces.front();
    for (size_t i = 0; i < first.size() && i < sLine.size(); ++i) {
      if (!isAsciiByte(sLine[i]) || !isAsciiByte(first[i])) return false;
      if (toUpperAscii(sLine[i]) != first[i]) return true;
    }
    return false;
  }

  // Whether the line may match, told in line, as every line of the module is asked: most lines
  // differ from the first piece in their first character, which, when ASCII, is all of its
  // upper case's first character. matches tells exactly, with or without it.
  bool mayMatch(std::string_view sLine) const {
    const std::string_view first = pieces.front();
    return first.empty() || sLine.empty() || !isAsciiByte(first.front()) || !isAsciiByte(sLine.front()) ||
           toUpperAscii(sLine.front()) == first.front();
  }

  // Whether the line is the pieces with any texts between them (and, when not whole, after).
  bool matches(std::string_view sLine) const {
    if (differsInAsciiHead(sLine)) return false;
    const std::string upper = vb::UCase(sLine);
    const std::string_view line = upper;
    if (!line.starts_with(pieces.front())) return false;
    size_t at = pieces.front().size();
    if (pieces.size() == 1) return !whole || at == line.size();
    if (whole && line.size() < at + pieces.back().size()) return false;
    const std::string_view room = line.substr(0, whole ? line.size() - pieces.back().size() : line.size());
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
      const size_t found = room.find(pieces[i], at);
      if (found == std::string_view::npos) return false;
      at = found + pieces[i].size();
    }
    return whole ? line.ends_with(pieces.back()) : line.find(pieces.back(), at) != std::string_view::npos;
  }
};

vb::Long findPattern(const host::CodeModule& oModule, const std::string& sPattern) {
  const std::vector<std::string> lines = headerLines(sPattern);
  std::vector<LinePattern> patterns;
  for (size_t i = 0; i < lines.size(); ++i) patterns.emplace_back(lines[i], i + 1 == lines.size());

  const vb::Long count = oModule.CountOfLines();
  const auto k = static_cast<vb::Long>(patterns.size());
  std::string storage;
  host::CodeModule::LineReader reader(oModule);
  for (vb::Long start = 1; start + k - 1 <= count; ++start) {
    const std::string_view line = reader.Line(start, storage);
    if (!patterns.front().mayMatch(line) || !patterns.front().matches(line)) continue;
    vb::Long i = 1;
    while (i < k && patterns[static_cast<size_t>(i)].matches(reader.Line(start + i, storage))) ++i;
    if (i == k) return start;
  }
  return 0;
}

}  // namespace

vb::Long findModuleHeader(const host::CodeModule& oModule, const std::string& sExpanded, const std::string& sPattern) {
  return holdsPlaceholder(sPattern) ? findPattern(oModule, sPattern) : findExpanded(oModule, sExpanded);
}

}  // namespace quendrilax
