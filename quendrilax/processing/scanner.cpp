#include "quendrilax/processing/scanner.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "quendrilax/support/error_kinds.h"

namespace quendrilax {

namespace {

struct Prefix {
  std::string_view text;
  std::string_view kind;
};

// Tested in this order; the first that matches gives the kind word.
constexpr std::array<Prefix, 24> kPrefixes{{
    {"Friend Function", "Function"},
    {"Friend Static Function", "Function"},
    {"Public Static Function", "Function"},
    {"Private Static Function", "Function"},
    {"Static Function", "Function"},
    {"Private Function", "Function"},
    {"Public Function", "Function"},
    {"Function", "Function"},
    {"Friend Sub", "Sub"},
    {"Friend Static Sub", "Sub"},
    {"Public Static Sub", "Sub"},
    {"Private Static Sub", "Sub"},
    {"Static Sub", "Sub"},
    {"Private Sub", "Sub"},
    {"Public Sub", "Sub"},
    {"Sub", "Sub"},
    {"Friend Property", "Property"},
    {"Friend Static Property", "Property"},
    {"Public Static Property", "Property"},
    {"Private Static Property", "Property"},
    {"Static Property", "Property"},
    {"Private Property", "Property"},
    {"Public Property", "Property"},
    {"Property", "Property"},
}};

// Every prefix begins with one of these words followed by a blank (the blank after the prefix
// included), so a line whose first word is another one matches none of the prefixes.
constexpr std::array<std::string_view, 7> kFirstWords{"Friend",   "Public", "Private", "Static",
                                                      "Function", "Sub",    "Property"};

// Which of kFirstWords each prefix begins with, which a line's first word is compared with
// before the prefix.
constexpr auto kPrefixFirstWords = [] {
  std::array<size_t, kPrefixes.size()> words{};
  for (size_t i = 0; i < kPrefixes.size(); ++i) {
    const std::string_view first = kPrefixes[i].text.substr(0, kPrefixes[i].text.find(' '));
    words[i] = static_cast<size_t>(std::ranges::find(kFirstWords, first) - kFirstWords.begin());
  }
  return words;
}();

// The longest prefix's length: a line whose bytes up to past it are ASCII is compared with
// every prefix byte by byte.
constexpr size_t kLongestPrefix =
    std::ranges::max(kPrefixes, {}, [](const Prefix& p) { return p.text.size(); }).text.size();

bool isAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Two texts of ASCII bytes alike but for the case of their letters.
bool sameAsciiText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Whether the first n characters of text equal other, both in upper case. Every line of a
// module is tested, so plain ASCII is compared byte by byte, without upper-case copies.
bool headEquals(std::string_view text, size_t n, std::string_view other) {
  const std::string_view head = text.substr(0, std::min(n, text.size()));
  if (vb::isAscii(head) && vb::isAscii(other)) return sameAsciiText(head, other);
  return vb::UCase(vb::Left(text, static_cast<vb::Long>(n))) == vb::UCase(other);
}

// sLine begins with the ASCII sPrefix (case ignored) followed by a blank, its bytes that far
// ASCII: the blank is looked at first, where most prefixes that begin as the line does differ.
bool beginsWithAsciiPrefix(std::string_view sLine, std::string_view sPrefix) {
  const size_t n = sPrefix.size();
  return sLine.size() > n && sLine[n] == ' ' && sameAsciiText(sLine.substr(0, n), sPrefix);
}

// sLine begins with sPrefix (case ignored) followed by a blank.
bool beginsWithPrefix(std::string_view sLine, std::string_view sPrefix) {
  if (vb::isAscii(sPrefix) && vb::isAscii(sLine.substr(0, sPrefix.size() + 1)))
    return beginsWithAsciiPrefix(sLine, sPrefix);
  const vb::Long chars = vb::Len(sPrefix);
  return vb::UCase(vb::Left(sLine, chars)) == vb::UCase(sPrefix) && vb::Mid(sLine, chars + 1, 1) == " ";
}

bool beginsWithAnyPrefix(std::string_view sLine) {
  return std::ranges::any_of(kPrefixes, [&](const Prefix& p) { return beginsWithPrefix(sLine, p.text); });
}

// Every line of a module is tested: most begin with a letter no first word begins with, whose
// upper case is ASCII too, whatever follows it.
bool mayBeginWithDeclarationWord(std::string_view text) {
  if (text.empty() || !isAsciiByte(text.front())) return true;
  const char first = lowerAscii(text.front());
  return first == 'f' || first == 'p' || first == 's';
}

// Which of kFirstWords the word of ASCII is, case ignored; kFirstWords.size() for none.
size_t asciiFirstWord(std::string_view word) {
  return static_cast<size_t>(
      std::ranges::find_if(kFirstWords, [&](std::string_view w) { return sameAsciiText(word, w); }) -
      kFirstWords.begin());
}

bool isDeclarationWord(std::string_view word) {
  if (!mayBeginWithDeclarationWord(word)) return false;
  if (vb::isAscii(word)) return asciiFirstWord(word) < kFirstWords.size();
  // Some letters beyond ASCII have an ASCII upper case, as VB's UCase gives it.
  const std::string upper = vb::UCase(word);
  return std::ranges::any_of(kFirstWords, [&](std::string_view w) { return upper == vb::UCase(w); });
}

std::string_view withoutTrailingBlanks(std::string_view line) {
  const size_t last = line.find_last_not_of(" \t");
  return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

bool continues(std::string_view line) { return withoutTrailingBlanks(line).ends_with(" _"); }

std::string_view withoutContinuation(std::string_view line) {
  const std::string_view trimmed = withoutTrailingBlanks(line);
  return trimmed.ends_with(" _") ? trimmed.substr(0, trimmed.size() - 2) : trimmed;
}

// The declaration that starts with sFirst at lLine, its continuation lines joined by one blank;
// nothing when the continuation runs past the end of the module, which has lCount lines.
std::optional<std::string> joinContinued(const host::CodeModule& oModule, std::string_view sFirst, vb::Long lLine,
                                         vb::Long lCount, vb::Long& lLastLine) {
  std::string text(withoutContinuation(sFirst));
  std::string line(sFirst);
  while (continues(line)) {
    lLine = vb::add<vb::Long>(lLine, 1);
    if (lLine > lCount) return std::nullopt;
    line = oModule.Lines(lLine, 1);
    text += ' ';
    text += withoutContinuation(vb::withoutLeadingBlanks(line));
  }
  lLastLine = lLine;
  return text;
}

// Check's name where the line is ASCII up to its "(" and so is the prefix, so that positions
// of characters are those of bytes: the word in front of the "(", blanks between skipped
// but for the one after the prefix. Nothing where the line is not ASCII so, or holds no "(".
std::optional<std::string> asciiNameAfter(std::string_view sLine, std::string_view sPrefix) {
  const size_t n = sPrefix.size();
  if (n == 0 || !vb::isAscii(sPrefix) || !vb::isAscii(sLine.substr(0, n))) return std::nullopt;
  const size_t open = sLine.find('(', n - 1);
  if (open == std::string_view::npos || !vb::isAscii(sLine.substr(0, open))) return std::nullopt;
  size_t end = open;  // the name's end, a byte past its last character
  while (end > n + 1 && sLine[end - 1] == ' ') --end;
  const size_t blank = sLine.rfind(' ', end - 1);  // there is one: the prefix's
  return vb::Trim(sLine.substr(blank, end - blank));
}

enum class LineKind { Declaration, Other, NoDeclarationBelow };

// What the line at lLine is, text its text after its indentation. A continued declaration's
// further lines are read here; when its continuation runs past the end, every line below
// continues as well and none of them can be a declaration either. sKind is left as the prefix
// tests leave it: "Property" after a line that none matched.
LineKind kindOfLine(const host::CodeModule& oModule, vb::Long lLine, vb::Long lCount, std::string_view text,
                    std::string& sKind, std::string& sName, DeclarationText& declaration) {
  // Compared before it is assigned: it is so already after the first line.
  if (sKind != kPrefixes.back().kind) sKind = kPrefixes.back().kind;
  if (!mayBeginWithDeclarationWord(text)) return LineKind::Other;
  const std::string_view word = text.substr(0, text.find(' '));
  if (!isDeclarationWord(word)) return LineKind::Other;

  vb::Long lLastLine = lLine;
  std::optional<std::string> continued;
  if (continues(text) && beginsWithAnyPrefix(text)) {
    continued = joinContinued(oModule, text, lLine, lCount, lLastLine);
    if (!continued) return LineKind::NoDeclarationBelow;
  }
  const std::string_view joined = continued ? std::string_view(*continued) : text;
  // A prefix that begins with another word cannot match: only the others are tested, in order.
  const bool plainWord = vb::isAscii(word);
  const size_t firstWord = plainWord ? asciiFirstWord(word) : kFirstWords.size();
  const bool plainHead = plainWord && vb::isAscii(joined.substr(0, kLongestPrefix + 1));
  vb::Boolean bFound = vb::False;
  for (size_t i = 0; i < kPrefixes.size(); ++i) {
    const Prefix& prefix = kPrefixes[i];
    if (plainWord && kPrefixFirstWords[i] != firstWord) continue;
    sKind = prefix.kind;
    // Check finds no declaration where the line does not begin with the prefix.
    if (plainHead ? !beginsWithAsciiPrefix(joined, prefix.text) : plainWord && !beginsWithPrefix(joined, prefix.text))
      continue;
    if (Check(bFound, joined, prefix.text, sName)) {
      declaration = {lLastLine, std::string(joined)};
      return LineKind::Declaration;
    }
  }
  sKind = kPrefixes.back().kind;
  return LineKind::Other;
}

// isClosingLine of a line's text after its indentation.
bool closes(std::string_view text, std::string_view sClosing) {
  // Every line a walk passes is tested, and most differ from the closing line early, in a
  // character of ASCII, which is all of its own upper case: byte by byte up to there.
  for (size_t i = 0; i < sClosing.size() && i < text.size(); ++i) {
    if (!isAsciiByte(text[i]) || !isAsciiByte(sClosing[i])) break;
    if (lowerAscii(text[i]) != lowerAscii(sClosing[i])) return false;
    if (i + 1 == sClosing.size()) return true;
  }
  return headEquals(text, static_cast<size_t>(vb::Len(sClosing)), sClosing);
}

// Whether the text may close: not when its first byte, and the closing line's, are ASCII and
// differ as letters, as most lines' do.
bool mayClose(std::string_view text, std::string_view sClosing) {
  return text.empty() || !isAsciiByte(text.front()) || !isAsciiByte(sClosing.front()) ||
         lowerAscii(text.front()) == lowerAscii(sClosing.front());
}

void pass(PassedLines& passed, vb::Long lLine, std::string_view sLine, std::string_view text) {
  if (passed.lClosingLine == 0 && !passed.sClosing.empty() && mayClose(text, passed.sClosing) &&
      closes(text, passed.sClosing))
    passed.lClosingLine = lLine;
  passed.lines.push_back(sLine);
}

vb::Long findDeclaration(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName,
                         DeclarationText& declaration, PassedLines* passed) {
  const vb::Long count = oModule.CountOfLines();  // nothing edits the module while we search
  bool declarationsBelow = true;
  std::string storage;
  host::CodeModule::LineReader reader(oModule);
  for (vb::Long pos = lLine; pos <= count; pos = vb::add<vb::Long>(pos, 1)) {
    const std::string_view sLine = passed ? reader.Line(pos, passed->held) : reader.Line(pos, storage);
    const std::string_view text = vb::withoutLeadingBlanks(sLine);
    if (declarationsBelow) {
      switch (kindOfLine(oModule, pos, count, text, sKind, sName, declaration)) {
        case LineKind::Declaration:
          lLine = pos;
          return pos;
        case LineKind::NoDeclarationBelow:
          if (passed == nullptr) return 0;
          declarationsBelow = false;
          break;
        case LineKind::Other:
          break;
      }
    }
    if (passed != nullptr) pass(*passed, pos, sLine, text);
  }
  return 0;
}

}  // namespace

bool isClosingLine(std::string_view sLine, std::string_view sClosing) {
  return closes(vb::withoutLeadingBlanks(sLine), sClosing);
}

vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName,
                DeclarationText& declaration, PassedLines& passed) {
  return Reraising("frmAddIn", "FindUm",
                   [&] { return findDeclaration(lLine, oModule, sKind, sName, declaration, &passed); });
}

vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName,
                DeclarationText& declaration) {
  return Reraising("frmAddIn", "FindUm",
                   [&] { return findDeclaration(lLine, oModule, sKind, sName, declaration, nullptr); });
}

vb::Long FindUm(vb::Long& lLine, const host::CodeModule& oModule, std::string& sKind, std::string& sName) {
  DeclarationText declaration;
  return FindUm(lLine, oModule, sKind, sName, declaration);
}

vb::Boolean Check(vb::Boolean& bFound, std::string_view sLine, std::string_view sPrefix, std::string& sName) {
  return Reraising("frmAddIn", "Check", [&] {
    bFound = vb::False;
    if (!beginsWithPrefix(sLine, sPrefix)) return vb::False;
    if (std::optional<std::string> name = asciiNameAfter(sLine, sPrefix)) {
      sName = std::move(*name);
      bFound = vb::True;
      return vb::True;
    }
    // Positions are characters, as in VB; the line is walked over once, byte by byte: a blank
    // and a "(" are one byte each, and never part of another character.
    const vb::Long n = vb::Len(sPrefix);
    size_t from = 0;  // where character n begins
    for (vb::Long i = 1; i < n; ++i) vb::nextCodePoint(sLine, from);
    const size_t open = sLine.find('(', from);
    if (open == std::string_view::npos) return vb::False;  // a statement or a label that begins like a declaration
    const vb::Long p = vb::add<vb::Long>(n, vb::Len(sLine.substr(from, open - from)));

    // The name's last character: blanks between the name and its "(" are skipped.
    vb::Long last = vb::sub<vb::Long>(p, 1);
    for (size_t at = open - 1; last > n + 1 && sLine[at] == ' '; --at) --last;
    const vb::Long q = BackUpOneWord(sLine, last);
    sName = vb::Trim(vb::Mid(sLine, q, last - q + 1));
    bFound = vb::True;
    return vb::True;
  });
}

vb::Long BackUpOneWord(std::string_view sLine, vb::Long lPos) {
  return Reraising("frmAddIn", "BackUpOneWord", [&] {
    if (lPos < 0) return lPos;
    // Positions past the end hold no blank. From the last one on, the walk goes back a
    // character at a time over the bytes, once.
    vb::Long pos = std::min(lPos, vb::Len(sLine));
    size_t at = 0;
    for (vb::Long i = 1; i < pos; ++i) vb::nextCodePoint(sLine, at);
    for (;; pos = vb::sub<vb::Long>(pos, 1)) {
      if (pos == 0) vb::Mid(sLine, pos, 1);  // raises 5: position 0 holds no character
      if (sLine[at] == ' ') return pos;
      if (at > 0) do
          --at;
        while (at > 0 && vb::isContinuationByte(sLine[at]));
    }
  });
}

vb::Boolean Find(vb::Long& lLine, const std::string& sTarget, const host::CodeModule& oModule, vb::Long lStopLine) {
  return Reraising("frmAddIn", "Find", [&] {
    const vb::Integer n = vb::narrow<vb::Integer>(vb::Len(sTarget));
    const std::string target = MyTrim(vb::UCase(sTarget));
    const vb::Long count = oModule.CountOfLines();  // nothing edits the module while we search
    const auto within = [&](vb::Long pos) { return (lStopLine == 0 || pos < lStopLine) && pos <= count; };

    vb::Long pos = lLine;
    bool found = false;
    std::string storage;
    host::CodeModule::LineReader reader(oModule);
    while (within(pos)) {
      if (headEquals(reader.Line(pos, storage), static_cast<size_t>(n), target)) {
        found = true;
        break;
      }
      pos = vb::add<vb::Long>(pos, 1);
    }
    lLine = pos;
    return vb::toBoolean(found);
  });
}

std::string MyTrim(std::string sText) {
  return Reraising("frmAddIn", "MyTrim", [&] {
    while (!sText.empty() &&
           (sText.back() == '\r' || sText.back() == ' ' || sText.back() == '\t' || sText.back() == '\n'))
      sText.pop_back();
    return std::move(sText);
  });
}

}  // namespace quendrilax
