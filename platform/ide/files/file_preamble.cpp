/*
 * Walks the top of a module file in a fixed order: an optional VERSION line, Object lines, one
 * Begin block, then Attribute lines, stopping at the first line out of that order.
 * readModuleHeader holds the position and hands it to readBeginBlock at a Begin line, which fills
 * in the class, name and controls and returns where to go on. The index reached becomes lineCount,
 * so it must count every line passed over. Errors name the line counted from 1, hence the i + 1.
 */
#include "platform/ide/files/file_preamble.h"

#include <algorithm>
#include <string_view>

#include "platform/automation/member_table.h"
#include "platform/ide/base/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/runtime/whole_number.h"

namespace ide {

namespace {

// The words are views into line, so they last no longer than the text behind it.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool firstWordIs(std::string_view line, std::string_view word) {
  const auto words = wordsOf(line);
  return !words.empty() && vb::sameText(words[0], word);
}

std::string unquoted(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // One outer pair of quotes goes: "Module1" in quotes gives Module1, while a lone quote stays and
  // is left for isVbName to refuse.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Reads the Begin block that starts at lines[first]; returns the index of the line after its
// End. Nested Begin lines are controls; BeginProperty ... EndProperty groups are skipped.
size_t readBeginBlock(const std::vector<std::string_view>& lines, size_t first, ModuleHeader& header,
                      const std::filesystem::path& file) {
  struct Open {
    bool isProperty;
    size_t line;
    std::optional<size_t> control;  // index into header.controls
  };
  // The innermost open block is last. It is never empty at a back() below: the caller starts at a
  // Begin line, and the End that empties it returns at once.
  std::vector<Open> open;
  for (size_t i = first; i < lines.size(); ++i) {
    const auto words = wordsOf(lines[i]);
    if (words.empty()) continue;
    const std::string_view keyword = words[0];
    if (vb::sameText(keyword, "Begin")) {
      std::string name = words.size() > 2 ? std::string(words[2]) : std::string();
      if (open.empty()) {
        header.objectClass = words.size() > 1 ? std::string(words[1]) : std::string();
        header.objectName = name;
        open.push_back({false, i, std::nullopt});
      } else {
        header.controls.push_back({std::move(name), std::nullopt});
        open.push_back({false, i, header.controls.size() - 1});
      }
    } else if (vb::sameText(keyword, "BeginProperty")) {
      open.push_back({true, i, std::nullopt});
    } else if (vb::sameText(keyword, "EndProperty")) {
      if (!open.back().isProperty) failAt(file, i + 1, "EndProperty without BeginProperty");
      open.pop_back();
    } else if (vb::sameText(keyword, "End") && words.size() == 1) {
      if (open.back().isProperty) failAt(file, open.back().line + 1, "BeginProperty without EndProperty");
      open.pop_back();
      // An Index counts only directly inside a nested Begin: the outermost block and property
      // groups have no control, so theirs is passed over. A value that does not parse as int16_t
      // leaves the index unset.
      if (open.empty()) return i + 1;
    } else if (open.back().control && words.size() >= 3 && vb::sameText(keyword, "Index") && words[1] == "=") {
      if (const auto index = vb::parseWholeNumber<int16_t>(words[2]))
        header.controls[*open.back().control].index = *index;
    }
  }
  // The lines ran out with a block still open; the innermost one is reported, at the line that
  // opened it.
  const Open& unclosed = open.back();
  failAt(file, unclosed.line + 1, unclosed.isProperty ? "BeginProperty without EndProperty" : "Begin without End");
}

// A letter first, then letters, digits and underscores; VB takes the letters of the code page
// too, which are not ASCII.
bool isVbName(std::string_view name) {
  const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; };
  const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  return !name.empty() && letter(static_cast<unsigned char>(name[0])) &&
         std::all_of(name.begin(), name.end(), [&](char c) {
           const auto b = static_cast<unsigned char>(c);
           return letter(b) || digit(b) || b == '_';
         });
}

// Enough of a name to recognise it by, cut at a character.
std::string shortened(std::string_view name) {
  constexpr size_t kShown = 40;
  if (name.size() <= kShown) return std::string(name);
  // If a two-byte character fills bytes 39 and 40, the cut moves back from 40 to 39 and drops it
  // whole.
  size_t cut = kShown;
  while (cut > 0 && vb::isContinuationByte(name[cut])) --cut;
  return std::string(name.substr(0, cut)) + "...";
}

}  // namespace

ModuleHeader readModuleHeader(const std::vector<std::string_view>& lines, const std::filesystem::path& file) {
  ModuleHeader header;
  size_t i = 0;
  if (i < lines.size() && firstWordIs(lines[i], "VERSION")) ++i;
  while (i < lines.size() && firstWordIs(lines[i], "Object")) ++i;
  if (i < lines.size() && firstWordIs(lines[i], "Begin")) i = readBeginBlock(lines, i, header, file);
  for (; i < lines.size() && isAttributeLine(lines[i]); ++i) {
    const std::string_view line = lines[i];
    constexpr std::string_view kName = "Attribute VB_Name";
    // The prefix holds no equals sign, so the length subtracted below cannot wrap. Only blanks may
    // stand between the two, which keeps out a longer attribute name that merely begins the same
    // way.
    const size_t equals = line.find('=');
    if (line.starts_with(kName) && equals != std::string_view::npos &&
        line.substr(kName.size(), equals - kName.size()).find_first_not_of(" \t") == std::string_view::npos) {
      header.vbName = unquoted(line.substr(equals + 1));
      // An empty value is refused here too, so an empty vbName means there was no such line.
      if (!isVbName(header.vbName))
        failAt(file, i + 1,
               "VB_Name \"" + shortened(header.vbName) + "\" is no VB name (a letter, then letters, digits or _)");
    }
  }
  header.lineCount = i;
  return header;
}

}  // namespace ide
