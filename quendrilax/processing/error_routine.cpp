#include "quendrilax/processing/error_routine.h"

#include <algorithm>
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

// Whether one of the eight bytes is a "w" or a "W" (the one letter whose either case is that
// byte with bit 0x20 set: 0x77) or is no ASCII.
bool holdsWOrNonAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t w = (word | 0x2020202020202020u) ^ (kOnes * 'w');  // a zero byte where "w" was
  return ((w - kOnes) & ~w & kHigh) != 0 || (word & kHigh) != 0;
}

// Whether the text may hold a "w", of either case, or a character beyond ASCII, looked at
// eight bytes at a time: every line of a module is asked, and most hold neither.
bool mayHoldWOrNonAscii(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if (holdsWOrNonAscii(word)) return true;
  }
  uint64_t rest = 0;  // the zeros after the last bytes are neither
  if (i < text.size()) std::memcpy(&rest, text.data() + i, text.size() - i);
  return holdsWOrNonAscii(rest);
}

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

// Whether, after the name, nothing but blanks comes before a "(", a continuation or the end.
bool endsAName(std::string_view rest) {
  const std::string_view next = vb::withoutLeadingBlanks(rest);
  return next.empty() || next.front() == '(' || next.front() == '_';
}

// Whether every character of the text beyond ASCII is one of Latin-1 (U+0080 to U+00FF),
// none of which has an upper case in ASCII.
bool isLatin1(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80)
      return false;
    ++i;
  }
  return true;
}

// Whether a line of the module may name a declaration of the error routine. Most modules
// name none: a look at each line tells, without walking from declaration to declaration.
// Nothing tells when a line cannot be read: the walk then meets the error.
bool mayDeclareErrorRoutine(const host::CodeModule& oModule) {
  try {
    const vb::Long count = oModule.CountOfLines();
    std::string storage;
    host::CodeModule::LineReader reader(oModule);
    for (vb::Long n = 1; n <= count; ++n)
      if (mayNameErrorRoutine(reader.Line(n, storage))) return true;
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

// Whether the line may hold the name of a procedure FindUm finds as kName's: the name is a word
// in one line, in upper case the same as kName, which endsAName. A line whose letters of that
// upper case can only be its own ASCII ones holds it only around a "w", looked for a word at
// a time.
bool mayNameErrorRoutine(std::string_view line) {
  if (!mayHoldWOrNonAscii(line)) return false;
  if (!vb::isAscii(line) && !isLatin1(line)) {
    const std::string upper = vb::UCase(line), name = vb::UCase(kName);
    for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1))
      if (endsAName(std::string_view(upper).substr(at + name.size()))) return true;
    return false;
  }
  constexpr size_t kW = 3;  // where "w" stands in kName
  for (const char w : {'w', 'W'}) {
    for (size_t at = line.find(w, kW); at != std::string_view::npos; at = line.find(w, at + 1)) {
      // Most "w"s stand in other words ("With"): the name's first letter tells them at once.
      if ((line[at - kW] | 0x20) != 's') continue;
      const std::string_view word = line.substr(at - kW, kName.size());
      if (vb::isAscii(word) && vb::sameText(word, kName) && endsAName(line.substr(at - kW + kName.size()))) return true;
    }
  }
  return false;
}

bool mayHoldErrorRoutineLetters(std::string_view text) {
  if (!mayHoldWOrNonAscii(text)) return false;
  return text.find('w') != std::string_view::npos || text.find('W') != std::string_view::npos ||
         !(vb::isAscii(text) || isLatin1(text));
}

bool mayHoldErrorRoutineName(std::string_view text) {
  if (!mayHoldErrorRoutineLetters(text)) return false;
  if (vb::isAscii(text) || isLatin1(text)) return holdsNameInAsciiCase(text);
  return vb::UCase(text).find(vb::UCase(kName)) != std::string::npos;
}

bool callsErrorRoutine(std::string_view text) {
  if (!mayHoldName(text)) return false;
  bool calls = false;
  vb::forEachCodeLine(text, [&](std::string_view line) { calls = calls || holdsName(codeOf(line)); });
  return calls;
}

bool projectDeclaresErrorRoutine(const host::VBE& vbe, const host::CodeModule& oFirst, bool firstMayDeclare) {
  if (firstMayDeclare && declaresErrorRoutine(oFirst)) return true;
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
