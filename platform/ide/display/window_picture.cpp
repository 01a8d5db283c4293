#include "platform/ide/display/window_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "platform/forms/border_style.h"
#include "platform/forms/font.h"
#include "platform/forms/screen.h"
#include "platform/runtime/utf8.h"

namespace ide {

namespace {

using forms::ControlState;
using forms::WindowState;

// A rectangle of cells; right and bottom are exclusive.
struct Cells {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool empty() const { return right <= left || bottom <= top; }
  Cells inside() const { return {left + 1, top + 1, right - 1, bottom - 1}; }
  Cells intersect(const Cells& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
};

// Cells far off the screen are all alike: they are never drawn. Holding them within this
// bound keeps every sum of cells within an int.
constexpr float farCells = 1 << 20;

int cellOf(float twips, float twipsPerCell) {
  const float cell = std::round(twips / twipsPerCell);
  if (std::isnan(cell)) return 0;
  return static_cast<int>(std::clamp(cell, -farCells, farCells));
}
int column(float twips) { return cellOf(twips, twipsPerColumn); }
int row(float twips) { return cellOf(twips, twipsPerRow); }

// The cells a rectangle in twips covers, at least one, from the origin cell.
Cells cellsOf(int originColumn, int originRow, float left, float top, float width, float height) {
  const int l = originColumn + column(left), t = originRow + row(top);
  return {l, t, std::max(l + 1, originColumn + column(left + width)), std::max(t + 1, originRow + row(top + height))};
}

// The characters of UTF-8 text, one string each, so that a character takes one cell.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && vb::isContinuationByte(text[i + n])) ++n;
    chars.emplace_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// Tabs stop every four columns.
std::string withTabsExpanded(std::string_view line) {
  std::string out;
  size_t column = 0;
  for (char c : line) {
    if (c == '\t') {
      do out += ' ';
      while (++column % 4 != 0);
    } else {
      out += c;
      if (!vb::isContinuationByte(c)) ++column;
    }
  }
  return out;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines = forms::shownLines(text);
  for (std::string& line : lines) line = withTabsExpanded(line);
  return lines;
}

std::string joined(const std::vector<std::string>& chars, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) text += chars[i];
  return text;
}

// As VB breaks a line wider than its label or text box: after the last blank that fits, the
// blank itself not shown, or within a word wider than the whole box.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, int width) {
  if (width <= 0) return lines;
  const auto fits = static_cast<size_t>(width);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::vector<std::string> chars = characters(line);
    size_t start = 0;
    while (chars.size() - start > fits) {
      size_t blank = start + fits;
      while (blank > start && chars[blank] != " ") --blank;
      const size_t end = blank > start ? blank : start + fits;
      out.push_back(joined(chars, start, end));
      start = blank > start ? blank + 1 : end;
    }
    out.push_back(joined(chars, start, chars.size()));
  }
  return out;
}

class Canvas {
 public:
  explicit Canvas(const Cells& area)
      : area_(area),
        cells_(static_cast<size_t>(area.bottom - area.top),
               std::vector<std::string>(static_cast<size_t>(area.right - area.left), " ")) {}

  // Writes text from the cell on, as far as clip reaches.
  void write(int col, int r, std::string_view text, const Cells& clip) {
    if (r < clip.top || r >= clip.bottom) return;
    for (const std::string& c : characters(text)) {
      if (col >= clip.left && col < clip.right) put(col, r, c);
      ++col;
    }
  }

  void fill(const Cells& cells, const std::string& c) {
    const Cells drawn = cells.intersect(area_);
    for (int r = drawn.top; r < drawn.bottom; ++r)
      for (int col = drawn.left; col < drawn.right; ++col) put(col, r, c);
  }

  std::string text() const {
    std::string out;
    for (const auto& line : cells_) {
      std::string l;
      for (const std::string& c : line) l += c;
      l.erase(l.find_last_not_of(' ') + 1);
      out += l + '\n';
    }
    return out;
  }

 private:
  void put(int col, int r, const std::string& c) {
    if (col < area_.left || col >= area_.right || r < area_.top || r >= area_.bottom) return;
    cells_[static_cast<size_t>(r - area_.top)][static_cast<size_t>(col - area_.left)] = c;
  }

  Cells area_;
  std::vector<std::vector<std::string>> cells_;
};

Cells outerCells(const WindowState& w) {
  return cellsOf(0, 0, w.left, w.top, std::max(w.width, 2 * twipsPerColumn), std::max(w.height, 2 * twipsPerRow));
}

bool framed(const WindowState& w) { return w.borderStyle != static_cast<int>(forms::BorderStyle::None); }

// One window's controls: each container is drawn before what it holds, and within a container
// the labels lie below the other controls, as windowless controls do.
class WindowPainter {
 public:
  WindowPainter(Canvas& canvas, const WindowState& window) : canvas_(canvas), window_(window) {}

  void paintContents(const std::string& container, int originColumn, int originRow, const Cells& clip) {
    for (const bool labels : {true, false})
      for (const ControlState& c : window_.controls)
        if (c.container == container && c.visible && (c.kind == "Label") == labels)
          paint(c, cellsOf(originColumn, originRow, c.left, c.top, c.width, c.height), clip);
  }

  // Over everything painted: a later control would cover an earlier one's name.
  void nameContents(const std::string& container, int originColumn, int originRow, const Cells& clip) {
    for (const ControlState& c : window_.controls) {
      if (c.container != container || !c.visible) continue;
      const Cells cells = cellsOf(originColumn, originRow, c.left, c.top, c.width, c.height);
      const Cells visible = cells.intersect(clip);
      if (visible.empty()) continue;
      std::string name(1, '{');
      canvas_.write(cells.left, cells.top, name.append(c.reference()).append(1, '}'), visible);
      if (c.kind == "PictureBox") nameContents(c.reference(), cells.left, cells.top, visible);
    }
  }

 private:
  void paint(const ControlState& c, const Cells& cells, const Cells& clip) {
    const Cells visible = cells.intersect(clip);
    if (visible.empty()) return;
    if (c.kind == "PictureBox") {
      canvas_.fill(visible, " ");
      paintContents(c.reference(), cells.left, cells.top, visible);
    } else if (c.kind == "Label") {
      // A label that fits its text on the screen may need more of the picture's coarser cells:
      // its lines go on below it rather than be lost, and the controls above it cover them.
      const std::vector<std::string> lines =
          wrapped(linesOf(forms::displayedCaption(c.text)), cells.right - cells.left);
      Cells grown = cells;
      grown.bottom = std::max(cells.bottom, cells.top + static_cast<int>(std::min<size_t>(lines.size(), 1 << 20)));
      paintLines(lines, cells.left, grown, grown.intersect(clip));
    } else if (c.kind == "TextBox") {
      const std::vector<std::string> lines = linesOf(c.text);
      paintBox(c.wraps ? wrapped(lines, cells.right - cells.left - 2) : lines, cells, visible);
    } else if (c.kind == "ListBox") {
      std::vector<std::string> entries;
      for (const auto& item : c.items) entries.push_back((item.selected ? "[x] " : "[ ] ") + item.text);
      paintBox(entries, cells, visible);
    } else if (c.kind == "CommandButton") {
      paintButton(c, cells, visible);
    }
  }

  void paintLines(const std::vector<std::string>& lines, int fromColumn, const Cells& cells, const Cells& clip) {
    canvas_.fill(cells.intersect(clip), " ");
    for (size_t i = 0; i < lines.size() && cells.top + static_cast<int>(i) < cells.bottom; ++i)
      canvas_.write(fromColumn, cells.top + static_cast<int>(i), lines[i], cells.intersect(clip));
  }

  // Between bars at the box's left and right edges.
  void paintBox(const std::vector<std::string>& lines, const Cells& cells, const Cells& clip) {
    canvas_.fill(cells.intersect(clip), " ");
    canvas_.fill(Cells{cells.left, cells.top, cells.left + 1, cells.bottom}.intersect(clip), "|");
    canvas_.fill(Cells{cells.right - 1, cells.top, cells.right, cells.bottom}.intersect(clip), "|");
    const Cells inner{cells.left + 1, cells.top, cells.right - 1, cells.bottom};
    paintLines(lines, inner.left, inner, clip);
  }

  void paintButton(const ControlState& c, const Cells& cells, const Cells& clip) {
    canvas_.fill(cells.intersect(clip), " ");
    const int width = cells.right - cells.left;
    std::vector<std::string> caption = characters(forms::displayedCaption(c.text));
    if (static_cast<int>(caption.size()) > width - 2) caption.resize(static_cast<size_t>(std::max(0, width - 2)));
    std::string text;
    for (const std::string& ch : caption) text += ch;
    const int r = cells.top + (cells.bottom - cells.top - 1) / 2;
    canvas_.write(cells.left, r, c.enabled ? "[" : "(", clip);
    canvas_.write(cells.right - 1, r, c.enabled ? "]" : ")", clip);
    canvas_.write(cells.left + (width - static_cast<int>(caption.size())) / 2, r, text, clip);
  }

  Canvas& canvas_;
  const WindowState& window_;
};

void paintFrame(Canvas& canvas, const WindowState& w, const Cells& outer) {
  const int width = outer.right - outer.left;
  canvas.fill({outer.left, outer.top, outer.left + 1, outer.bottom}, "|");
  canvas.fill({outer.right - 1, outer.top, outer.right, outer.bottom}, "|");
  canvas.fill({outer.left, outer.top, outer.right, outer.top + 1}, "-");
  canvas.fill({outer.left, outer.bottom - 1, outer.right, outer.bottom}, "-");
  for (const int col : {outer.left, outer.right - 1})
    for (const int r : {outer.top, outer.bottom - 1}) canvas.write(col, r, "+", outer);
  const bool closeBox = forms::hasCloseBox(static_cast<forms::BorderStyle>(w.borderStyle));
  const Cells title{outer.left + 2, outer.top, outer.right - (closeBox ? 5 : 2), outer.top + 1};
  if (!w.caption.empty()) canvas.write(title.left, title.top, " " + w.caption + " ", title);
  if (closeBox && width >= 6) canvas.write(outer.right - 4, outer.top, "[x]", outer);
}

void paintWindow(Canvas& canvas, const WindowState& w, ControlNames names) {
  const Cells outer = outerCells(w);
  canvas.fill(outer, " ");
  Cells client = outer;
  if (framed(w)) {
    paintFrame(canvas, w, outer);
    client = outer.inside();
  }
  WindowPainter painter(canvas, w);
  painter.paintContents({}, client.left, client.top, client);
  if (names == ControlNames::Shown) painter.nameContents({}, client.left, client.top, client);
}

}  // namespace

std::string drawWindows(const std::vector<WindowState>& windows, ControlNames names) {
  Cells area{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const WindowState& w : windows) {
    if (!w.shown) continue;
    const Cells o = outerCells(w);
    area = {std::min(area.left, o.left), std::min(area.top, o.top), std::max(area.right, o.right),
            std::max(area.bottom, o.bottom)};
  }
  area = area.intersect({0, 0, column(forms::screen().Width()), row(forms::screen().Height())});
  if (area.empty()) return {};
  Canvas canvas(area);
  for (const WindowState& w : windows)
    if (w.shown) paintWindow(canvas, w, names);
  return canvas.text();
}

}  // namespace ide
