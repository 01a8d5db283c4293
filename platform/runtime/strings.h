#pragma once
// VB's string routines over UTF-8 text. Positions and lengths count characters, not bytes,
// and are 1-based: a start of 0 or a negative length raises 5.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

enum class Compare { Binary, Text };

int32_t Len(std::string_view s);

// The position of find in s searching from start, 0 when absent; an empty find gives start.
int32_t InStr(int32_t start, std::string_view s, std::string_view find, Compare compare = Compare::Binary);
inline int32_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t length);
std::string Left(std::string_view s, int32_t length);
std::string Right(std::string_view s, int32_t length);

std::string UCase(std::string_view s);

// Whether a and b are the same text with case ignored, as VB's text comparison and its name
// binding see them.
bool sameText(std::string_view a, std::string_view b);
std::string LCase(std::string_view s);

// The text after its leading blanks and tabs (a code line without its indentation): inline,
// as every line of a module passes here more than once. Most indentation is blanks, four to a
// step, which are passed four at a time.
inline std::string_view withoutLeadingBlanks(std::string_view text) {
  size_t i = 0;
  while (i + 4 <= text.size() && std::memcmp(text.data() + i, "    ", 4) == 0) i += 4;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  return text;
}

// Trim, LTrim and RTrim remove blanks (not tabs) as VB's do.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// The lines of a text as a code module takes them (CodeModule.InsertLines): CR LF, a lone CR
// and a lone LF each end a line; a line end at the very end starts no further line, and an
// empty text is one empty line.
std::vector<std::string> splitCodeLines(std::string_view text);

// The same lines handed to f one by one, as views into text. The next CR and the next LF are
// each looked for a word at a time, and again only once the walk has passed them.
template <class F>
void forEachCodeLine(std::string_view text, F&& f) {
  size_t start = 0;
  size_t cr = text.find('\r'), lf = text.find('\n');
  for (size_t end = std::min(cr, lf); end != std::string_view::npos; end = std::min(cr, lf)) {
    f(text.substr(start, end - start));
    start = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    if (cr < start) cr = text.find('\r', start);
    if (lf < start) lf = text.find('\n', start);
  }
  if (start < text.size() || text.empty()) f(text.substr(start));
}

// The 1-based character position's byte offset in s; s.size() for one past the end.
size_t byteOffset(std::string_view s, int32_t position);

}  // namespace vb
