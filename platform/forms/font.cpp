#include "platform/forms/font.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/forms/screen.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

namespace forms {

namespace {

// Character cell widths in pixels at 96 dots per inch for the printable ASCII characters
// (32 .. 126), the line height, and the width of every other character. The values follow
// the proportions of the bitmap sans-serif faces of the original platform: "MS Sans Serif"
// 8.25 points is the 13-pixel face (the default of windows and controls), 9.75 points the
// 16-pixel face.
struct FaceMetrics {
  float points;
  std::array<unsigned char, 95> widths;
  int lineHeight;
  int otherWidth;
};

constexpr FaceMetrics Faces[] = {
    {8.25f,
     {// space ! " # $ % & ' ( ) * + , - . /
      3, 3, 4, 7, 6, 9, 8, 2, 4, 4, 5, 8, 3, 4, 3, 4,
      // 0 .. 9
      6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
      // : ; < = > ? @
      3, 3, 8, 8, 8, 6, 11,
      // A .. Z
      7, 7, 8, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9, 8, 8, 7, 8, 8, 7, 7, 8, 7, 11, 7, 7, 7,
      // [ \ ] ^ _ `
      3, 4, 3, 5, 6, 3,
      // a .. z
      6, 6, 5, 6, 6, 3, 6, 6, 2, 2, 5, 2, 8, 6, 6, 6, 6, 3, 5, 3, 6, 5, 8, 5, 5, 5,
      // { | } ~
      4, 2, 4, 7},
     13,
     6},
    {9.75f,
     {4,  4, 5, 8, 7,  11, 9, 3,  4,  4, 6, 9, 4, 5,  4,  5,  7, 7,  7, 7, 7, 7,  7, 7,  7, 7, 4, 4, 9, 9, 9, 7,
      13, 9, 9, 9, 10, 9,  8, 10, 10, 4, 6, 9, 7, 11, 10, 10, 9, 10, 9, 9, 8, 10, 9, 13, 9, 9, 8, 4, 5, 4, 6, 7,
      4,  7, 7, 7, 7,  7,  4, 7,  7,  3, 3, 7, 3, 11, 7,  7,  7, 7,  4, 7, 4, 7,  7, 9,  7, 7, 7, 5, 3, 5, 8},
     16,
     7},
};

// Every font is measured with the face nearest to its size; the add-in uses only the two.
const FaceMetrics& faceFor(const Font& font) {
  return *std::min_element(std::begin(Faces), std::end(Faces), [&](const FaceMetrics& a, const FaceMetrics& b) {
    return std::fabs(a.points - font.Size) < std::fabs(b.points - font.Size);
  });
}

int lineWidth(const FaceMetrics& face, std::string_view line) {
  int pixels = 0;
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c <= 126)
      pixels += face.widths[c - 32];
    else if (!vb::isContinuationByte(ch))  // one width per character, not per byte
      pixels += face.otherWidth;
  }
  return pixels;
}

}  // namespace

std::vector<std::string> shownLines(std::string_view text) {
  std::vector<std::string> lines = vb::splitCodeLines(text);
  if (text.ends_with('\r') || text.ends_with('\n')) lines.emplace_back();
  return lines;
}

float TextWidth(const Font& font, std::string_view text) {
  const FaceMetrics& face = faceFor(font);
  int widest = 0;
  for (const std::string& line : shownLines(text)) widest = std::max(widest, lineWidth(face, line));
  return static_cast<float>(widest) * TwipsPerPixel;
}

float TextHeight(const Font& font, std::string_view text) {
  const auto lines = static_cast<int>(shownLines(text).size());
  return static_cast<float>(lines * faceFor(font).lineHeight) * TwipsPerPixel;
}

std::string displayedCaption(std::string_view caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

}  // namespace forms
