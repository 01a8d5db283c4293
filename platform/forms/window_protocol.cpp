/*
 * Converts window states to text and back, one line per window, control or list entry, each a head
 * word followed by key=value fields. Line order carries the structure: the window line comes
 * first, and entries belong to the control line above them. A full description replaces a held
 * state, while a text headed "changes" is merged into it; takeNotice() tells the two apart.
 * Malformed text raises InvalidProcedureCall with the line's number.
 */
#include "platform/forms/window_protocol.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/runtime/error.h"
#include "platform/runtime/whole_number.h"

namespace forms {

namespace {

// to_chars writes the shortest text that reads back as the same float and ignores the locale,
// which matches from_chars in num().
std::string number(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string flag(bool v) { return v ? "1" : "0"; }

// Writes one line: the constructor puts the head and the destructor the line end. A temporary
// therefore ends its line at the semicolon, a named writer at the end of its scope. Nothing else
// may write to the same string in between.
class LineWriter {
 public:
  explicit LineWriter(std::string& out, std::string_view head) : out_(out) { out_ += head; }
  ~LineWriter() { out_ += '\n'; }
  // The value goes out unescaped, so it must hold no blank or line break: splitLine() ends a bare
  // value at the first blank. Free text belongs in text().
  LineWriter& bare(std::string_view key, std::string_view value) {
    out_ += ' ';
    out_ += key;
    out_ += '=';
    out_ += value;
    return *this;
  }
  LineWriter& text(std::string_view key, std::string_view value) { return bare(key, quote(value)); }

 private:
  std::string& out_;
};

void describeControl(std::string& out, const ControlState& c, std::optional<size_t> itemCount = {}) {
  LineWriter line(out, "control");
  line.bare("kind", c.kind).bare("name", c.name);
  // Written only when present, so that the reader can tell index 0 from no index.
  if (c.index) line.bare("index", std::to_string(*c.index));
  line.bare("container", c.container)
      .bare("left", number(c.left))
      .bare("top", number(c.top))
      .bare("width", number(c.width))
      .bare("height", number(c.height))
      .bare("visible", flag(c.visible))
      .bare("enabled", flag(c.enabled))
      .text("text", c.text)
      .text("tooltip", c.toolTip);
  // These fields are left out at their plain values; the reader takes a missing flag as false.
  if (c.wraps) line.bare("wrap", "1");
  if (c.bordered) line.bare("border", "1");
  if (c.alignment != 0) line.bare("align", std::to_string(c.alignment));
  // The count goes out only for changes, where its presence says that the list is described too.
  if (itemCount) line.bare("count", std::to_string(*itemCount));
}

// Full descriptions and changes share these fields and differ only in the head.
void describeWindow(std::string& out, std::string_view head, const WindowState& w) {
  LineWriter(out, head)
      .bare("name", w.name)
      .text("caption", w.caption)
      .bare("left", number(w.left))
      .bare("top", number(w.top))
      .bare("width", number(w.width))
      .bare("height", number(w.height))
      .bare("scalewidth", number(w.scaleWidth))
      .bare("scaleheight", number(w.scaleHeight))
      .bare("border", std::to_string(w.borderStyle))
      .bare("shown", flag(w.shown))
      .bare("topmost", flag(w.topMost))
      .bare("busy", flag(w.busy));
}

// Being noreturn, it can end a function such as quotedValue() that has no value left to return.
[[noreturn]] void badLine(int lineNumber, std::string_view why) {
  throw vb::Error(vb::err::InvalidProcedureCall,
                  "Bad window description, line " + std::to_string(lineNumber) + ": " + std::string(why), {});
}

struct Line {
  std::string head;
  // std::less<> allows a lookup by string_view without building a string.
  std::map<std::string, std::string, std::less<>> fields;

  // A missing field and an empty one look the same here; use fields.contains() where that matters.
  std::string str(std::string_view key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
  float num(std::string_view key, int lineNumber) const {
    const std::string s = str(key);
    float v = 0;
    // A missing or empty number counts as 0.
    if (s.empty()) return 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole value has to be used up, so "12x" is refused instead of being read as 12.
    if (ec != std::errc() || end != s.data() + s.size()) badLine(lineNumber, std::string(key) + " is not a number");
    return v;
  }
  bool flag(std::string_view key) const { return str(key) == "1"; }
  size_t count(std::string_view key, int lineNumber) const {
    const std::optional<size_t> v = vb::parseWholeNumber<size_t>(str(key));
    // Unlike num(), a value that does not parse raises instead of becoming 0.
    if (!v) badLine(lineNumber, std::string(key) + " is not a count");
    return *v;
  }
};

// Undoes the escapes of quote(). A backslash or quotation mark stands for itself, and so does any
// other character after a backslash.
char unescape(char c) {
  switch (c) {
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case 't':
      return '\t';
    default:
      return c;
  }
}

// On entry i is at the opening quotation mark; on return it is just past the closing one, where
// splitLine() expects a blank or the end of the line.
std::string quotedValue(std::string_view line, size_t& i, int lineNumber) {
  std::string value;
  for (++i; i < line.size(); ++i) {
    if (line[i] == '"') {
      ++i;
      return value;
    }
    if (line[i] == '\\') {
      // A backslash at the very end has nothing to escape, and the string counts as unterminated.
      if (++i == line.size()) break;
      value += unescape(line[i]);
    } else {
      value += line[i];
    }
  }
  badLine(lineNumber, "unterminated string");
}

Line splitLine(std::string_view line, int lineNumber) {
  Line parsed;
  // Each round of the loop starts with i on the blank before a field. In item selected=1 text="a
  // b" the head ends at 4, the key runs from 5 to the '=' at 13, and the value 1 leaves i at 15,
  // the next blank. A line without a blank is all head.
  size_t i = line.find(' ');
  parsed.head = std::string(line.substr(0, i));
  while (i != std::string_view::npos && i < line.size()) {
    ++i;  // the blank
    const size_t eq = line.find('=', i);
    // A blank at the end of the line also ends up here, as no field follows it.
    if (eq == std::string_view::npos) badLine(lineNumber, "field without '='");
    std::string key(line.substr(i, eq - i));
    i = eq + 1;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      value = quotedValue(line, i, lineNumber);
    } else {
      const size_t end = std::min(line.find(' ', i), line.size());
      value = std::string(line.substr(i, end - i));
      i = end;
    }
    // Only a quoted value can fail this, as in text="a"b; a bare one always stops at a blank or
    // the line's end.
    if (i < line.size() && line[i] != ' ') badLine(lineNumber, "no blank after the value of " + key);
    // A repeated key keeps its last value.
    parsed.fields[std::move(key)] = std::move(value);
    if (i >= line.size()) break;
  }
  return parsed;
}

constexpr std::string_view kChanges = "changes";

// Each line of text split, numbered from 1 in lineNumber; empty lines are skipped.
template <class Take>
void forEachLine(std::string_view text, int& lineNumber, const Take& take) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Empty lines are counted too, so that error messages match the text. The counter belongs to
    // the caller, whose callback reads it while the loop runs.
    ++lineNumber;
    if (!raw.empty()) take(splitLine(raw, lineNumber));
  }
}

// The window's own fields; its controls stay as they are.
void readWindow(const Line& line, int lineNumber, WindowState& w) {
  // Missing fields become empty, zero or false; none is required.
  w.name = line.str("name");
  w.caption = line.str("caption");
  w.left = line.num("left", lineNumber);
  w.top = line.num("top", lineNumber);
  w.width = line.num("width", lineNumber);
  w.height = line.num("height", lineNumber);
  w.scaleWidth = line.num("scalewidth", lineNumber);
  w.scaleHeight = line.num("scaleheight", lineNumber);
  w.borderStyle = static_cast<int>(line.num("border", lineNumber));
  w.shown = line.flag("shown");
  w.topMost = line.flag("topmost");
  w.busy = line.flag("busy");
}

// The list entries stay empty here, since they come on lines of their own that the caller adds.
ControlState readControl(const Line& line, int lineNumber) {
  ControlState c;
  c.kind = line.str("kind");
  c.name = line.str("name");
  if (line.fields.contains("index")) c.index = static_cast<int>(line.num("index", lineNumber));
  c.container = line.str("container");
  c.left = line.num("left", lineNumber);
  c.top = line.num("top", lineNumber);
  c.width = line.num("width", lineNumber);
  c.height = line.num("height", lineNumber);
  c.visible = line.flag("visible");
  c.enabled = line.flag("enabled");
  c.text = line.str("text");
  c.toolTip = line.str("tooltip");
  c.wraps = line.flag("wrap");
  c.bordered = line.flag("border");
  if (line.fields.contains("align")) c.alignment = static_cast<int>(line.num("align", lineNumber));
  return c;
}

}  // namespace

// An element of a control array reads like Text1(2), a single control just Text1. This text is the
// identity by which controls are looked up and changes are matched.
std::string controlReference(std::string_view name, std::optional<int> index) {
  std::string reference(name);
  if (index) reference += '(' + std::to_string(*index) + ')';
  return reference;
}

std::string ControlState::reference() const { return controlReference(name, index); }

// Returns null when no control matches. The pointer goes into controls and is good only until that
// vector changes.
const ControlState* WindowState::control(std::string_view reference) const {
  for (const ControlState& c : controls)
    if (c.reference() == reference) return &c;
  return nullptr;
}

// Line breaks have to be escaped because the text is split at '\n' before quotation marks are
// looked at. An a, a line feed and a b come out as "a\nb", all on one line.
std::string quote(std::string_view value) {
  std::string q = "\"";
  for (char c : value) {
    switch (c) {
      case '\r':
        q += "\\r";
        break;
      case '\n':
        q += "\\n";
        break;
      case '\t':
        q += "\\t";
        break;
      case '\\':
        q += "\\\\";
        break;
      case '"':
        q += "\\\"";
        break;
      default:
        q += c;
    }
  }
  return q + "\"";
}

std::string describe(const WindowState& w) {
  std::string out;
  describeWindow(out, "window", w);
  // Each control's entries follow it directly, as parseDescription() adds an entry to the latest
  // control. Entries carry no index; their order gives it.
  for (const ControlState& c : w.controls) {
    describeControl(out, c);
    for (const ListItemState& item : c.items)
      LineWriter(out, "item").bare("selected", flag(item.selected)).text("text", item.text);
  }
  return out;
}

WindowState parseDescription(std::string_view text) {
  WindowState w;
  bool haveWindow = false;
  int lineNumber = 0;
  forEachLine(text, lineNumber, [&](const Line& line) {
    if (line.head == "window") {
      if (haveWindow) badLine(lineNumber, "a second window line");
      haveWindow = true;
      readWindow(line, lineNumber, w);
    } else if (line.head == "control") {
      if (!haveWindow) badLine(lineNumber, "a control before the window line");
      w.controls.push_back(readControl(line, lineNumber));
    } else if (line.head == "item") {
      if (w.controls.empty()) badLine(lineNumber, "a list entry before any control");
      w.controls.back().items.push_back({line.str("text"), line.flag("selected")});
    } else {
      badLine(lineNumber, "unknown item \"" + line.head + "\"");
    }
  });
  // Also raised for an empty text, with line number 0.
  if (!haveWindow) badLine(lineNumber, "no window line");
  return w;
}

std::string describeChanges(const WindowChanges& changes) {
  std::string out;
  describeWindow(out, kChanges, changes.window);
  for (const ControlChange& c : changes.controls) {
    describeControl(out, c.control, c.itemCount);
    // Entries carry their index here, because a change may list just some of them.
    for (const auto& [index, item] : c.items)
      LineWriter(out, "item")
          .bare("index", std::to_string(index))
          .bare("selected", flag(item.selected))
          .text("text", item.text);
  }
  return out;
}

bool areChanges(std::string_view text) {
  // The blank is required, so a longer word that merely begins with "changes" does not match.
  return text.starts_with(kChanges) && text.substr(kChanges.size()).starts_with(' ');
}

WindowChanges parseChanges(std::string_view text) {
  WindowChanges changes;
  bool haveWindow = false;
  int lineNumber = 0;
  forEachLine(text, lineNumber, [&](const Line& line) {
    if (line.head == kChanges) {
      if (haveWindow) badLine(lineNumber, "a second window line");
      haveWindow = true;
      readWindow(line, lineNumber, changes.window);
    } else if (line.head == "control") {
      if (!haveWindow) badLine(lineNumber, "a control before the window line");
      ControlChange& c = changes.controls.emplace_back(ControlChange{readControl(line, lineNumber), {}, {}});
      // Without a count the list is not part of the change, and applyChanges() keeps the held
      // list's length.
      if (line.fields.contains("count")) c.itemCount = line.count("count", lineNumber);
    } else if (line.head == "item") {
      // An entry needs a control line with a count above it. Whether its index fits is checked in
      // applyChanges(), once the list has its new length.
      if (changes.controls.empty() || !changes.controls.back().itemCount)
        badLine(lineNumber, "a list entry before any list's count");
      changes.controls.back().items.push_back(
          {line.count("index", lineNumber), {line.str("text"), line.flag("selected")}});
    } else {
      badLine(lineNumber, "unknown item \"" + line.head + "\"");
    }
  });
  if (!haveWindow) badLine(lineNumber, "no window line");
  return changes;
}

void applyChanges(WindowState& window, const WindowChanges& changes) {
  // The controls are set aside because the next assignment replaces the whole state, and parsed
  // changes hold no controls in their window part. Controls that the changes do not name stay as
  // they were; nothing here removes one.
  std::vector<ControlState> controls = std::move(window.controls);
  window = changes.window;
  window.controls = std::move(controls);
  for (const ControlChange& change : changes.controls) {
    const std::string reference = change.control.reference();
    auto held = std::find_if(window.controls.begin(), window.controls.end(),
                             [&](const ControlState& c) { return c.reference() == reference; });
    // A control not held yet is added at the end, and held then points to the new element.
    if (held == window.controls.end()) held = window.controls.insert(held, ControlState());
    // The entries are saved the same way, since the control read from a change has none of its
    // own.
    std::vector<ListItemState> items = std::move(held->items);
    *held = change.control;
    held->items = std::move(items);
    // Resizing comes before the entries are written, so that a new one has a place. With two
    // entries held, a count of 3 and an entry at index 2, the list first grows by an empty entry,
    // which is then filled. A smaller count drops entries from the end.
    if (change.itemCount) held->items.resize(*change.itemCount);
    for (const auto& [index, item] : change.items) {
      if (index >= held->items.size())
        throw vb::Error(vb::err::InvalidProcedureCall,
                        "Bad window changes: entry " + std::to_string(index) + " of " + reference + ", which holds " +
                            std::to_string(held->items.size()),
                        {});
      held->items[index] = item;
    }
  }
}

// Parsing is finished before held is touched, so text that does not parse leaves it unchanged.
void takeNotice(WindowState& held, std::string_view notice) {
  if (areChanges(notice))
    applyChanges(held, parseChanges(notice));
  else
    held = parseDescription(notice);
}

}  // namespace forms
