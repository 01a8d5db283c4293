#include "quendrilax/processing/own_handling.h"

#include <algorithm>

#include "platform/runtime/strings.h"

namespace quendrilax {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Letters beyond ASCII are letters of a name, as the IDE's code page has them.
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// The name or number at the start of text; empty when text starts with neither.
std::string_view leadingWord(std::string_view text) {
  if (text.empty()) return {};
  size_t end = 0;
  if (isDigit(text.front())) {
    while (end < text.size() && isDigit(text[end])) ++end;
  } else if (isLetter(text.front())) {
    while (end < text.size() && isNameCharacter(text[end])) ++end;
  }
  return text.substr(0, end);
}

// Takes the keyword and the blanks after it off text, when text begins with them.
bool consumeKeyword(std::string_view& text, std::string_view keyword) {
  if (!vb::sameText(text.substr(0, keyword.size()), keyword)) return false;
  const std::string_view rest = text.substr(keyword.size());
  if (rest.empty() || !isBlank(rest.front())) return false;
  text = vb::withoutLeadingBlanks(rest);
  return true;
}

// The statement after the line's own number or label.
std::string_view statementOf(std::string_view line) {
  std::string_view text = vb::withoutLeadingBlanks(line);
  const std::string_view word = leadingWord(text);
  if (!labelOf(line).empty()) return vb::withoutLeadingBlanks(text.substr(word.size() + 1));
  if (!word.empty() && isDigit(word.front()) && word.size() < text.size() && isBlank(text[word.size()]))
    return vb::withoutLeadingBlanks(text.substr(word.size()));
  return text;
}

// Whether the line, text after its blanks, may hold an On Error GoTo: every line of a
// procedure is asked, and most begin their statement with a character that cannot begin
// "On", whose case is ASCII too.
bool maySetHandler(std::string_view text, std::string_view label) {
  if (!label.empty() || text.empty() || isDigit(text.front())) return true;
  const char first = text.front();
  return first == 'o' || first == 'O' || static_cast<unsigned char>(first) >= 0x80;
}

// What the lines of a text define: their labels and whether one sets a handler.
struct Handling {
  std::vector<std::string_view> labels;
  bool handler = false;

  void add(std::string_view line) {
    const std::string_view text = vb::withoutLeadingBlanks(line);
    // A line without a ":" defines no label.
    const std::string_view label = text.find(':') == std::string_view::npos ? std::string_view() : labelOf(line);
    if (!label.empty()) labels.push_back(label);
    handler = handler || (maySetHandler(text, label) && !handlerLabelOf(line).empty());
  }
  bool definesAny(const std::vector<std::string_view>& others) const {
    return std::ranges::any_of(labels, [&](std::string_view label) {
      return std::ranges::any_of(others, [&](std::string_view other) { return vb::sameText(label, other); });
    });
  }
};

}  // namespace

std::string_view labelOf(std::string_view line) {
  const std::string_view text = vb::withoutLeadingBlanks(line);
  const std::string_view word = leadingWord(text);
  if (word.empty() || word.size() >= text.size() || text[word.size()] != ':') return {};
  if (word.size() + 1 < text.size() && text[word.size() + 1] == '=') return {};
  return word;
}

std::string_view handlerLabelOf(std::string_view line) {
  std::string_view text = statementOf(line);
  if (!consumeKeyword(text, "On") || !consumeKeyword(text, "Error") || !consumeKeyword(text, "GoTo")) return {};
  const std::string_view label = text.substr(0, text.find_first_of(" \t:'"));
  return label == "0" || label == "-1" ? std::string_view() : label;
}

bool clashesWithOwnHandling(const std::vector<std::string_view>& ownLines,
                            const std::vector<std::string>& insertedTexts) {
  // Most procedures have neither labels nor a handler of their own: then the texts, which
  // differ from procedure to procedure, need not be looked through.
  Handling own;
  for (const std::string_view line : ownLines) own.add(line);
  if (own.labels.empty() && !own.handler) return false;
  Handling inserted;
  for (const std::string& text : insertedTexts)
    vb::forEachCodeLine(text, [&](std::string_view line) { inserted.add(line); });
  return inserted.definesAny(own.labels) || (inserted.handler && own.handler);
}

}  // namespace quendrilax
