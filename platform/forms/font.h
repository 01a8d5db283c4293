#pragma once
// Fonts and their metrics. The display draws with whatever it has; the sizes a program
// measures come from our own fixed table, so that layouts are the same on every machine.

#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct Font {
  std::string Name = "MS Sans Serif";
  float Size = 8.25f;  // points
  bool operator==(const Font&) const = default;
};

// The lines a window shows of a text: CR LF, a lone CR and a lone LF each end a line, and a
// line end at the very end is followed by an empty line; an empty text is one empty line.
std::vector<std::string> shownLines(std::string_view text);

// The size of text printed in font, in twips: the width of its widest shown line and the
// height of all its shown lines.
float TextWidth(const Font& font, std::string_view text);
float TextHeight(const Font& font, std::string_view text);

// The text a caption shows: "&" marks the next letter as access key and is not drawn,
// "&&" shows one ampersand.
std::string displayedCaption(std::string_view caption);

}  // namespace forms
