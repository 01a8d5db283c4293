#include "quendrilax/processing/error_routine.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "quendrilax/processing/scanner.h"

namespace quendrilax {

namespace {

constexpr std::string_view kName = "ShowError";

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

bool declaresErrorRoutine(const host::CodeModule& oModule) {
  vb::Long lLine = 1;
  std::string sKind, sName;
  while (FindUm(lLine, oModule, sKind, sName) > 0) {
    if (sKind != "Property" && vb::sameText(sName, kName)) return true;
    lLine = vb::add<vb::Long>(lLine, 1);
  }
  return false;
}

// Whether the ASCII text holds the name anywhere, case ignored: a text that does not calls
// nothing of that name, as blanking strings and cutting comments makes no new letters.
bool mayHoldName(std::string_view text) {
  if (!vb::isAscii(text)) return true;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto* const at = std::search(text.begin(), text.end(), kName.begin(), kName.end(),
                                     [&](char a, char b) { return lower(a) == lower(b); });
  return at != text.end();
}

}  // namespace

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
