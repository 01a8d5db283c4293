/*
 * Splits a line in one pass with a single index, which stands on the first character of a word at
 * each turn of the outer loop. Quotes only switch the quoted state and are dropped, so a word may
 * mix quoted and bare parts.
 */
#include "platform/ide/shell/word_splitter.h"

#include "platform/ide/base/failure.h"

namespace ide {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The character an escape inside quotes stands for, or 0 when \c is no escape.
char escaped(char c) {
  switch (c) {
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case '\\':
      return '\\';
    case '"':
      return '"';
    default:
      return 0;
  }
}

}  // namespace

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '#') return words;
  while (i < line.size()) {
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
      const char c = line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && i + 1 < line.size() && escaped(line[i + 1])) {
        word += escaped(line[++i]);
      } else {
        // A backslash before a character that is no escape stays, so "\q" gives both characters.
        word += c;
      }
    }
    if (quoted) throw Failure("a quote is not closed: " + std::string(line));
    // Added even when empty: this is how "" becomes a word.
    words.push_back(std::move(word));
    while (i < line.size() && isBlank(line[i])) ++i;
  }
  return words;
}

}  // namespace ide
