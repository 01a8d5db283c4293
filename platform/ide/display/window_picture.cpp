#include "platform/ide/display/window_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "platform/forms/border_style.h"
#include "platform/forms/controls.h"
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

// The picture's cells, each with the control that painted it last (its owner), so that a
// control's name can go where the picture shows blank cells of its own.
class Canvas {
 public:
  static constexpr int named = -1;  // the owner of the cells a name took

  explicit Canvas(const Cells& area)
      : area_(area),
        cells_(static_cast<size_t>(area.bottom - area.top),
               std::vector<std::string>(static_cast<size_t>(area.right - area.left), " ")),
        owners_(cells_.size(), std::vector<int>(static_cast<size_t>(area.right - area.left), 0)) {}

  // What is painted from now on belongs to that owner.
  void setOwner(int owner) { owner_ = owner; }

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

  // Writes the name on the first blank cells of the owner's that hold it, apart from what the
  // owner shows; false when there are none.
  bool placeName(int owner, std::string_view name) {
    const int length = static_cast<int>(characters(name).size());
    for (int r = area_.top; r < area_.bottom; ++r)
      for (int col = area_.left; col + length <= area_.right; ++col) {
        if (!apart(owner, col - 1, r) || !apart(owner, col + length, r)) continue;
        bool blank = true;
        for (int i = 0; i < length && blank; ++i) blank = ownedBlank(owner, col + i, r);
        if (!blank) continue;
        const int before = std::exchange(owner_, named);
        write(col, r, name, area_);
        owner_ = before;
        return true;
      }
    return false;
  }

  bool owns(int owner) const {
    return std::any_of(owners_.begin(), owners_.end(), [&](const std::vector<int>& row) {
      return std::find(row.begin(), row.end(), owner) != row.end();
    });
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
  bool inside(int col, int r) const {
    return col >= area_.left && col < area_.right && r >= area_.top && r < area_.bottom;
  }
  size_t rowOf(int r) const { return static_cast<size_t>(r - area_.top); }
  size_t columnOf(int col) const { return static_cast<size_t>(col - area_.left); }

  void put(int col, int r, const std::string& c) {
    if (!inside(col, r)) return;
    cells_[rowOf(r)][columnOf(col)] = c;
    owners_[rowOf(r)][columnOf(col)] = owner_;
  }

  bool ownedBlank(int owner, int col, int r) const {
    return inside(col, r) && owners_[rowOf(r)][columnOf(col)] == owner && cells_[rowOf(r)][columnOf(col)] == " ";
  }
  // A cell that does not run into the owner's own text.
  bool apart(int owner, int col, int r) const {
    return !inside(col, r) || owners_[rowOf(r)][columnOf(col)] != owner || cells_[rowOf(r)][columnOf(col)] == " ";
  }

  Cells area_;
  std::vector<std::vector<std::string>> cells_;
  std::vector<std::vector<int>> owners_;
  int owner_ = 0;
};

Cells outerCells(const WindowState& w) {
  return cellsOf(0, 0, w.left, w.top, std::max(w.width, 2 * twipsPerColumn), std::max(w.height, 2 * twipsPerRow));
}

bool framed(const WindowState& w) { return w.borderStyle != static_cast<int>(forms::BorderStyle::None); }

// What the legend says of a control the picture has no room to name in: its kind and the
// first line it shows.
std::string whatItShows(const ControlState& c) {
  static const std::pair<std::string_view, std::string_view> kinds[] = {{"CommandButton", "button"},
                                                                        {"Label", "label"},
                                                                        {"TextBox", "text box"},
                                                                        {"ListBox", "list"},
                                                                        {"PictureBox", "picture box"}};
  std::string said(c.kind);
  for (const auto& [kind, word] : kinds)
    if (c.kind == kind) said = word;
  std::string first = c.kind == "ListBox" ? (c.items.empty() ? std::string() : c.items.front().text)
                                          : std::string(c.kind == "TextBox" ? c.text : forms::displayedCaption(c.text));
  const std::vector<std::string> lines = linesOf(first);
  first = lines.empty() ? std::string() : lines.front();
  if (const std::vector<std::string> chars = characters(first); chars.size() > 40) first = joined(chars, 0, 37) + "...";
  return first.empty() ? said : said + " " + forms::quote(first);
}

// One window's controls: each container is drawn before what it holds, and within a container
// the labels lie below the other controls, as windowless controls do. The window's own cells
// belong to firstOwner, each control's to an owner of its own after it.
class WindowPainter {
 public:
  WindowPainter(Canvas& canvas, const WindowState& window, int firstOwner)
      : canvas_(canvas), window_(window), firstOwner_(firstOwner) {}

  void paintContents(const std::string& container, int originColumn, int originRow, const Cells& clip) {
    for (const bool labels : {true, false})
      for (const ControlState& c : window_.controls)
        if (c.container == container && c.visible && (c.kind == "Label") == labels)
          paint(c, cellsOf(originColumn, originRow, c.left, c.top, c.width, c.height), clip);
    canvas_.setOwner(firstOwner_);
  }

  // "{name}", built by appending: GCC 12's optimiser takes "{" + name for an overlapping copy.
  static std::string braced(std::string_view name) {
    std::string text = "{";
    return text.append(name).append("}");
  }

  // Each control's name in blank cells of its own, or, without room, a line of the legend.
  void nameControls(std::vector<std::string>& legend) const {
    for (size_t i = 0; i < window_.controls.size(); ++i) {
      const ControlState& c = window_.controls[i];
      const std::string name = braced(c.reference());
      if (!c.visible || canvas_.placeName(ownerOf(i), name)) continue;
      if (canvas_.owns(ownerOf(i))) legend.push_back(name + "  " + whatItShows(c));
    }
  }

 private:
  int ownerOf(size_t index) const { return firstOwner_ + 1 + static_cast<int>(index); }

  void paint(const ControlState& c, const Cells& cells, const Cells& clip) {
    const Cells visible = cells.intersect(clip);
    if (visible.empty()) return;
    canvas_.setOwner(ownerOf(static_cast<size_t>(&c - window_.controls.data())));
    const int inner = cells.right - cells.left - (c.bordered ? 2 : 0);
    if (c.kind == "PictureBox") {
      canvas_.fill(visible, " ");
      paintContents(c.reference(), cells.left, cells.top, visible);
    } else if (c.kind == "Label") {
      // A label that fits its text on the screen may need more of the picture's coarser cells:
      // its lines go on below it rather than be lost, and the controls above it cover them.
      const std::vector<std::string> lines = wrapped(linesOf(forms::displayedCaption(c.text)), inner);
      Cells grown = cells;
      grown.bottom = std::max(cells.bottom, cells.top + static_cast<int>(std::min<size_t>(lines.size(), 1 << 20)));
      paintText(lines, c, grown, grown.intersect(clip));
    } else if (c.kind == "TextBox") {
      const std::vector<std::string> lines = linesOf(c.text);
      paintText(c.wraps ? wrapped(lines, inner) : lines, c, cells, visible);
    } else if (c.kind == "ListBox") {
      std::vector<std::string> entries;
      for (const auto& item : c.items) entries.push_back((item.selected ? "[x] " : "[ ] ") + item.text);
      paintBox(entries, forms::Alignment::LeftJustify, cells, visible);
      // A list longer than its box scrolls: its right bar is a scroll bar, with the arrows.
      if (static_cast<int>(entries.size()) > cells.bottom - cells.top) {
        canvas_.write(cells.right - 1, cells.top, "^", visible);
        canvas_.write(cells.right - 1, cells.bottom - 1, "v", visible);
      }
    } else if (c.kind == "CommandButton") {
      paintButton(c, cells, visible);
    }
  }

  // Each line placed as the control aligns it.
  void paintLines(const std::vector<std::string>& lines, forms::Alignment alignment, const Cells& cells,
                  const Cells& clip) {
    canvas_.fill(cells.intersect(clip), " ");
    const int width = cells.right - cells.left;
    for (size_t i = 0; i < lines.size() && cells.top + static_cast<int>(i) < cells.bottom; ++i) {
      const int room = std::max(0, width - static_cast<int>(characters(lines[i]).size()));
      const int indent = alignment == forms::Alignment::Center         ? room / 2
                         : alignment == forms::Alignment::RightJustify ? room
                                                                       : 0;
      canvas_.write(cells.left + indent, cells.top + static_cast<int>(i), lines[i], cells.intersect(clip));
    }
  }

  // Between bars at the box's left and right edges.
  void paintBox(const std::vector<std::string>& lines, forms::Alignment alignment, const Cells& cells,
                const Cells& clip) {
    canvas_.fill(cells.intersect(clip), " ");
    canvas_.fill(Cells{cells.left, cells.top, cells.left + 1, cells.bottom}.intersect(clip), "|");
    canvas_.fill(Cells{cells.right - 1, cells.top, cells.right, cells.bottom}.intersect(clip), "|");
    const Cells inner{cells.left + 1, cells.top, cells.right - 1, cells.bottom};
    paintLines(lines, alignment, inner, clip);
  }

  // A label's or text box's lines, within its border when it has one.
  void paintText(const std::vector<std::string>& lines, const ControlState& c, const Cells& cells, const Cells& clip) {
    const auto alignment = static_cast<forms::Alignment>(c.alignment);
    if (c.bordered)
      paintBox(lines, alignment, cells, clip);
    else
      paintLines(lines, alignment, cells, clip);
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
  int firstOwner_;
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

// The window, and in front of it the owners of its cells, firstOwner up; the next free owner.
int paintWindow(Canvas& canvas, const WindowState& w, int firstOwner) {
  const Cells outer = outerCells(w);
  canvas.setOwner(firstOwner);
  canvas.fill(outer, " ");
  Cells client = outer;
  if (framed(w)) {
    paintFrame(canvas, w, outer);
    client = outer.inside();
  }
  WindowPainter(canvas, w, firstOwner).paintContents({}, client.left, client.top, client);
  return firstOwner + 1 + static_cast<int>(w.controls.size());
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
  std::vector<int> firstOwners;
  int owner = 1;
  for (const WindowState& w : windows) {
    firstOwners.push_back(owner);
    if (w.shown) owner = paintWindow(canvas, w, owner);
  }
  if (names == ControlNames::Hidden) return canvas.text();
  // Named once everything is painted: a later window, or a later control, covers what it covers.
  std::string legend;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (!windows[i].shown) continue;
    std::vector<std::string> lines;
    WindowPainter(canvas, windows[i], firstOwners[i]).nameControls(lines);
    if (lines.empty()) continue;
    legend += "\n" + windows[i].name + ", named here for want of room:\n";
    for (const std::string& line : lines) legend += "  " + line + "\n";
  }
  return canvas.text() + legend;
}

}  // namespace ide
