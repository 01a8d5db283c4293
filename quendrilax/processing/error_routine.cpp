#include "quendrilax/processing/error_routine.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "quendrilax/processing/scanner.h"

namespace quendrilax {

namespace {

constexpr std::string_view kName = "ShowError";

// The high bit of each of the eight bytes (of the lowest first) that is a "w" or a "W" (the one
// letter whose either case is that byte with bit 0x20 set: 0x77) or is no ASCII; a byte above
// one so marked may be marked as well, never one below.
uint64_t wOrNonAsciiMarks(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t w = (word | 0x2020202020202020u) ^ (kOnes * 'w');  // a zero byte where "w" was
  return ((w - kOnes) & ~w & kHigh) | (word & kHigh);
}

bool isWOrNonAscii(char c) { return (c | 0x20) == 'w' || static_cast<unsigned char>(c) >= 0x80; }

// Whether one of the kBlock bytes from p on isWOrNonAscii, in a loop of a fixed length without
// a way out and without branches, which the compiler makes a few instructions for many bytes
// at once: the high bit of every byte, and of a "w", gathered.
constexpr size_t kBlock = 64;
bool blockHoldsWOrNonAscii(const char* p) {
  unsigned char high = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    high |= static_cast<unsigned char>(((c | 0x20) == 'w' ? 0x80 : 0) | c);
  }
  return (high & 0x80) != 0;
}

// Where the first "w", of either case, or byte beyond ASCII stands from `from` on: every line
// of a module is looked through, and most hold neither. A long text is looked at a block at a
// time, a line eight bytes at a time.
size_t findWOrNonAscii(std::string_view text, size_t from) {
  size_t i = from;
  while (i + kBlock <= text.size() && !blockHoldsWOrNonAscii(text.data() + i)) i += kBlock;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if (const uint64_t marks = wOrNonAsciiMarks(word)) return i + static_cast<size_t>(std::countr_zero(marks)) / 8;
  }
  for (; i < text.size(); ++i)
    if (isWOrNonAscii(text[i])) return i;
  return std::string_view::npos;
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

bool isNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || u >= 0x80;
}

// The line's code: its strings blanked out and its comment cut off.
std::string codeOf(std::string_view line) {
  std::string code;
  bool inString = false;
  for (const char c : line) {
    if (c == '"') inString = !inString;
    if (!inString && c == '\'') break;
    code += inString || c == '"' ? ' ' : c;
  }
  return code;
}

bool holdsName(std::string_view code) {
  for (size_t at = 0; at + kName.size() <= code.size(); ++at) {
    if (!vb::sameText(code.substr(at, kName.size()), kName)) continue;
    const bool startsWord = at == 0 || !isNameCharacter(code[at - 1]);
    const bool endsWord = at + kName.size() == code.size() || !isNameCharacter(code[at + kName.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

// Whether the text holds the name anywhere, the case of ASCII letters ignored.
bool holdsNameInAsciiCase(std::string_view text) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(text.begin(), text.end(), kName.begin(), kName.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// Whether the ASCII text holds the name anywhere, case ignored: a text that does not calls
// nothing of that name, as blanking strings and cutting comments makes no new letters.
bool mayHoldName(std::string_view text) { return !vb::isAscii(text) || holdsNameInAsciiCase(text); }

// Whether, after the name, nothing but blanks comes before a "(", a continuation or the end
// of its line.
bool endsAName(std::string_view rest) {
  const std::string_view next = vb::withoutLeadingBlanks(rest);
  return next.empty() || next.front() == '(' || next.front() == '_' || isLineEnd(next.front());
}

constexpr size_t kW = 3;  // where "w" stands in kName

// Whether kName, of ASCII, stands around the "w" at `at` of the text and endsAName.
bool namesAroundW(std::string_view text, size_t at) {
  // Most "w"s stand in other words ("With"): the name's first letter tells them at once.
  if (at < kW || (text[at - kW] | 0x20) != 's') return false;
  const std::string_view word = text.substr(at - kW, kName.size());
  return vb::isAscii(word) && vb::sameText(word, kName) && endsAName(text.substr(at - kW + kName.size()));
}

// Whether a character of Latin-1 beyond ASCII (U+0080 to U+00FF), none of which has an upper
// case in ASCII, begins at i: its two bytes are C2 or C3 and a continuation byte.
bool isLatin1Pair(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  return (c == 0xC2 || c == 0xC3) && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
}

// Whether the line, in upper case, holds kName where it endsAName.
bool mayNameInUpperCase(std::string_view line) {
  const std::string upper = vb::UCase(line), name = vb::UCase(kName);
  for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1))
    if (endsAName(std::string_view(upper).substr(at + name.size()))) return true;
  return false;
}

// The line of the text that holds the byte at `at`, its lines ended by CR, LF or both.
std::string_view lineAround(std::string_view text, size_t at) {
  size_t begin = at, end = at;
  while (begin > 0 && !isLineEnd(text[begin - 1])) --begin;
  while (end < text.size() && !isLineEnd(text[end])) ++end;
  return text.substr(begin, end - begin);
}

// Whether a line of the module may name a declaration of the error routine. Most modules
// name none: a look at each line tells, without walking from declaration to declaration; the
// texts a copy of the module holds are looked through whole (a line taken out since may make
// the look say yes). Nothing tells when a line cannot be read: the walk then meets the error.
bool mayDeclareErrorRoutine(const host::CodeModule& oModule) {
  try {
    if (const auto texts = oModule.HeldTexts()) return std::ranges::any_of(*texts, anyLineMayNameErrorRoutine);
    const vb::Long count = oModule.CountOfLines();
    std::string storage;
    host::CodeModule::LineReader reader(oModule);
    for (vb::Long n = 1; n <= count; ++n)
      if (anyLineMayNameErrorRoutine(reader.Line(n, storage))) return true;
    return false;
  } catch (const vb::Error&) {
    return true;
  }
}

bool declaresErrorRoutine(const host::CodeModule& oModule) {
  if (!mayDeclareErrorRoutine(oModule)) return false;
  vb::Long lLine = 1;
  std::string sKind, sName;
  while (FindUm(lLine, oModule, sKind, sName) > 0) {
    if (sKind != "Property" && vb::sameText(sName, kName)) return true;
    lLine = vb::add<vb::Long>(lLine, 1);
  }
  return false;
}

}  // namespace

// The name is a word in one line, in upper case the same as kName, which endsAName. A line whose
// characters beyond ASCII are all of Latin-1 may hold it only around one of its "w"s, which is
// looked at where it stands; the line of any other character beyond ASCII is asked in upper
// case, whole (its characters may have an upper case of ASCII).
bool anyLineMayNameErrorRoutine(std::string_view text) {
  for (size_t at = findWOrNonAscii(text, 0); at != std::string_view::npos;) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      if (namesAroundW(text, at)) return true;
      at = findWOrNonAscii(text, at + 1);
    } else if (isLatin1Pair(text, at)) {
      at = findWOrNonAscii(text, at + 2);
    } else {
      const std::string_view line = lineAround(text, at);
      if (mayNameInUpperCase(line)) return true;
      at = findWOrNonAscii(text, static_cast<size_t>(line.data() + line.size() - text.data()));
    }
  }
  return false;
}

bool callsErrorRoutine(std::string_view text) {
  if (!mayHoldName(text)) return false;
  bool calls = false;
  vb::forEachCodeLine(text, [&](std::string_view line) { calls = calls || holdsName(codeOf(line)); });
  return calls;
}

bool projectDeclaresErrorRoutine(const host::VBE& vbe, const host::CodeModule& oFirst) {
  if (declaresErrorRoutine(oFirst)) return true;
  const std::string sFirst = oFirst.Name();
  const host::VBComponents components = vbe.ActiveVBProject().VBComponents();
  const vb::Long count = components.Count();
  for (vb::Long i = 1; i <= count; ++i) {
    const host::VBComponent component = components.Item(vb::Variant(i));
    if (component.Name() != sFirst && declaresErrorRoutine(component.CodeModule())) return true;
  }
  return false;
}

}  // namespace quendrilax
