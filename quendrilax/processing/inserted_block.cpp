/*
 * Turns a template's text into patterns, one for each line, and fits them to a module's lines.
 * fromText cuts each template line at its placeholders; isAt gives the module's lines to
 * lineMatches one by one, from the place asked. Both sides go through comparable first, so a
 * change to what it folds changes what counts as equal on both. The names are told as bytes of the
 * raw lines, and withCurrentNames must get those same lines, unedited. The declaration functions
 * at the end read raw lines and need no block.
 */
#include "quendrilax/processing/inserted_block.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/strings.h"
#include "quendrilax/processing/scanner.h"
#include "quendrilax/templates/expansion.h"

namespace quendrilax {

namespace {

// The marker line, as processing writes it.
constexpr std::string_view kMarker = "\t'";
constexpr char CR = '\r';

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes beyond ASCII pass unchanged, so an accented letter must have the same case on both sides.
// No character changes its length, which keeps the positions in at valid.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The line as VB compares code: without the blanks and tabs at either end, each run of them
// inside one blank, the ASCII letters in upper case when asked. at, when given, receives the
// byte of the line that each character stands for (a run's first).
std::string comparable(std::string_view line, bool upperCase, std::vector<size_t>* at = nullptr) {
  std::string out;
  out.reserve(line.size());
  size_t end = line.size();
  while (end > 0 && isBlank(line[end - 1])) --end;
  size_t i = 0;
  while (i < end && isBlank(line[i])) ++i;
  // A tab, "A", a blank, a tab, a blank, "B" and a blank give "A B", with at holding 1, 2 and 5.
  for (bool inRun = false; i < end; ++i) {
    if (isBlank(line[i])) {
      if (!inRun) {
        out += ' ';
        if (at) at->push_back(i);
      }
      inRun = true;
      continue;
    }
    inRun = false;
    out += upperCase ? upper(line[i]) : line[i];
    if (at) at->push_back(i);
  }
  return out;
}

// "%t" is not among them: the kind of procedure is put in before the text is cut, and so is
// compared as plain text.
bool isPlaceholderAt(std::string_view text, size_t i) {
  return i + 1 < text.size() && text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 'n' || text[i + 1] == 'o');
}

}  // namespace

// A line has one piece more than it has placeholders, and a piece may be empty: Const s = "%n"
// gives the pieces CONST S = " and ", with 'n' between them.
InsertedBlock InsertedBlock::fromText(std::string_view sText) {
  InsertedBlock block;
  for (const std::string& line : vb::splitCodeLines(sText)) {
    // The case is kept here, since "%n" in upper case would no longer be seen as a placeholder;
    // the pieces are put in upper case one character at a time below.
    const std::string text = comparable(line, false);
    LinePattern pattern;
    pattern.pieces.emplace_back();
    for (size_t i = 0; i < text.size(); ++i) {
      if (isPlaceholderAt(text, i)) {
        pattern.placeholders.push_back(text[++i]);
        pattern.pieces.emplace_back();
      } else {
        pattern.pieces.back() += upper(text[i]);
      }
    }
    block.lines_.push_back(std::move(pattern));
  }
  return block;
}

InsertedBlock InsertedBlock::moduleHeader(std::string_view sResolved) {
  // The module header is expanded with no procedure: its kind and name vanish.
  return fromText(SubstituteOne(SubstituteOne(std::string(sResolved), "%t", ""), "%n", ""));
}

InsertedBlock InsertedBlock::procedureHeader(std::string_view sResolved, std::string_view sKind) {
  return fromText(std::string(kMarker) + CR + SubstituteOne(std::string(sResolved), "%t", sKind));
}

InsertedBlock InsertedBlock::footer(std::string_view sResolved, std::string_view sKind) {
  // The template's end is trimmed first, so that a line end there does not put an empty line
  // before the marker.
  return fromText(MyTrim(SubstituteOne(std::string(sResolved), "%t", sKind)) + CR + std::string(kMarker));
}

// When this returns false, names may hold what an earlier call or the lines before the mismatch
// left there, so it counts only after true.
bool InsertedBlock::isAt(const std::vector<std::string_view>& lines, size_t from,
                         std::vector<NameInBlock>* names) const {
  // from is checked first because the subtraction is unsigned and would wrap round.
  if (from > lines.size() || lines.size() - from < lines_.size()) return false;
  if (names) names->clear();
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!lineMatches(lines_[i], lines[from + i], i, names)) return false;
  return true;
}

bool InsertedBlock::lineMatches(const LinePattern& pattern, std::string_view line, size_t lineIndex,
                                std::vector<NameInBlock>* names) {
  const std::vector<std::string>& pieces = pattern.pieces;
  // Every procedure's first and last lines are asked: most differ in their first character.
  if (!pieces.front().empty()) {
    // The pattern has no blanks at its start, so its first character can be held against the
    // line's first after blanks. An empty first piece, from a blank line or a placeholder at the
    // start, skips this test.
    const std::string_view text = vb::withoutLeadingBlanks(line);
    if (text.empty() || upper(text.front()) != pieces.front().front()) return false;
  }
  // Where the characters stand is needed only for the names in placeholders.
  std::vector<size_t> at;
  const bool placeholders = pieces.size() > 1;
  if (names && placeholders) at.reserve(line.size());
  const std::string text = comparable(line, true, names && placeholders ? &at : nullptr);
  if (pieces.size() == 1) return text == pieces.front();
  const std::string& first = pieces.front();
  const std::string& last = pieces.back();
  // The length is asked first so that one character cannot serve both ends: for the line "%n" in
  // quotes, a lone quote both starts and ends as it should.
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) return false;

  // What stands for each placeholder, in the comparable text: the pieces between are found
  // from the left.
  const size_t limit = text.size() - last.size();
  std::vector<std::pair<size_t, size_t>> spans;
  size_t pos = first.size();
  // For "' %o, %d: %o" and the text "' LEDGER, MAY, 2001: LEDGER" the spans are 2 to 8, 10 to 19
  // and 21 to 27: the first ", " ends the name, and the one in the date stays in the date.
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    const size_t found = text.find(pieces[i], pos);
    if (found == std::string::npos || found + pieces[i].size() > limit) return false;
    spans.emplace_back(pos, found);
    pos = found + pieces[i].size();
  }
  spans.emplace_back(pos, limit);
  if (!names) return true;

  // An empty name at the end of the text has no character of its own; it stands just after the
  // last one, or at 0 in an empty line.
  const auto byteOf = [&](size_t i) { return i < at.size() ? at[i] : (at.empty() ? 0 : at.back() + 1); };
  for (size_t k = 0; k < spans.size(); ++k) {
    const char placeholder = pattern.placeholders[k];
    // Any date matches, but it is not told, so updating the names leaves it as it stands.
    if (placeholder == 'd') continue;
    const auto [start, end] = spans[k];
    const size_t byte = byteOf(start);
    // The size is counted in the raw line, from the name's first byte to its last, so a run of
    // blanks inside it counts in full.
    const size_t size = end > start ? at[end - 1] + 1 - byte : 0;
    names->push_back({lineIndex, byte, size, placeholder});
  }
  return true;
}

std::optional<std::vector<std::string>> withCurrentNames(std::vector<std::string> blockLines,
                                                         const std::vector<NameInBlock>& names, std::string_view sName,
                                                         std::string_view sModuleName) {
  bool changed = false;
  // From the last to the first, so that a replacement moves no name still to come.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::string_view current = it->placeholder == 'n' ? sName : sModuleName;
    std::string& line = blockLines[it->line];
    // substr and replace throw when at lies beyond the line, so names must come from isAt for
    // these very lines.
    if (std::string_view(line).substr(it->at, it->size) == current) continue;
    line.replace(it->at, it->size, current);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return blockLines;
}

bool isMarkerLine(std::string_view line) { return comparable(line, false) == "'"; }

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The items of a declaration, split at the commas that stand outside strings and brackets.
std::vector<std::string_view> declaredItems(std::string_view rest) {
  std::vector<std::string_view> items;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // A doubled quote inside a string switches this off and on again, so the text after it still
    // counts as quoted.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '\'') break;  // a comment
    if (c == ',' && depth == 0) {
      items.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last item keeps any comment after it; namesDeclaredBy reads only the name an item begins
  // with.
  items.push_back(rest.substr(start));
  return items;
}

}  // namespace

std::vector<std::string> namesDeclaredBy(const std::vector<std::string>& lines) {
  static constexpr std::string_view kDeclaring[] = {"PRIVATE", "PUBLIC", "GLOBAL", "DIM", "STATIC", "CONST"};
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const std::string text = comparable(line, false);
    std::string_view rest = text;
    bool declares = false;
    // Takes the keywords off one by one: "Private Const msMODULE" loses Private, then Const, and
    // stops at msMODULE.
    for (bool more = true; more;) {
      more = false;
      const std::string_view word = rest.substr(0, rest.find(' '));
      for (const std::string_view keyword : kDeclaring) {
        if (word.size() != keyword.size() || comparable(word, true) != keyword) continue;
        // The blank after the word goes with it; a keyword that ends the line has none, hence the
        // min.
        rest.remove_prefix(std::min(rest.size(), word.size() + 1));
        declares = more = true;
      }
    }
    if (!declares) continue;
    for (std::string_view item : declaredItems(rest)) {
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      size_t end = 0;
      while (end < item.size() && isNameChar(item[end])) ++end;
      if (end > 0) names.emplace_back(item.substr(0, end));
    }
  }
  return names;
}

bool usesAnyOf(std::string_view line, const std::vector<std::string>& names) {
  const std::string text = comparable(line, true);
  for (const std::string& name : names) {
    const std::string wanted = comparable(name, true);
    // A hit inside a longer word settles nothing, so the search goes on from the next byte: "ms"
    // is passed over in "msMODULE" and found in "msMODULE, ms". The names must not be empty, as an
    // empty one is found wherever no name character stands on either side; namesDeclaredBy gives
    // none.
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
      const bool before = at > 0 && isNameChar(text[at - 1]);
      const bool after = at + wanted.size() < text.size() && isNameChar(text[at + wanted.size()]);
      if (!before && !after) return true;
    }
  }
  return false;
}

}  // namespace quendrilax
