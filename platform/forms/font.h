#pragma once
// Fonts and their metrics. The display draws with whatever it has; the sizes a program
// measures come from our own fixed table, so that layouts are the same on every machine.

#include <string>
#include <string_view>

namespace forms {

struct Font {
  std::string Name = "MS Sans Serif";
  float Size = 8.25f;  // points
  bool operator==(const Font&) const = default;
};

// The size of text printed in font, in twips: the width of its widest line and the height of
// all its lines. CR LF, a lone CR and a lone LF each end a line; an empty text is one line.
float TextWidth(const Font& font, std::string_view text);
float TextHeight(const Font& font, std::string_view text);

// The text a caption shows: "&" marks the next letter as access key and is not drawn,
// "&&" shows one ampersand.
std::string displayedCaption(std::string_view caption);

}  // namespace forms
