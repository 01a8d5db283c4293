#pragma once
// What windows and the display say to each other. Both sides are late-bound objects, so the
// display may live in another process behind the automation channel; the windows always live
// in the program that made them.
//
// A window calls on the display (the window passes itself as an object):
//   WindowShown(window, [description])     it has become visible
//   WindowChanged(window, [description])   something it shows has changed (or it was repainted)
//   WindowHidden(window, [description])    it has been hidden; it stays loaded
//   WindowUnloaded(window)                 it is gone; drop the reference
//   MsgBox(prompt, style, title) -> button    a modal message box
//   DoEvents()              deliver the input that is waiting, then return
//   ScreenWidth, ScreenHeight -> Single       the size of the display's screen, in twips
//
// A window that sends its description (the format below) spares the display the call back
// to Describe, which across processes is a second round trip; without one the display asks.
// WindowShown carries the whole description; WindowChanged and WindowHidden may carry only
// what changed since the window last told the same display (the changes below), which the
// display applies to what it holds: a change of the status line costs the same whatever the
// length of the window's list.
//
// The display calls on a window:
//   Name, Describe -> String                  the window's state in the format below
//   Click(control), Type(control, text), Select(control, item), Deselect(control, item),
//   Focus(), Close(), DragFrame(width, height), DragCaption(left, top)
//       -> String: empty when the window took the input, otherwise why it ignored it (a
//          disabled or unreachable control, a window without close box...). Input to a
//          window that is busy with an event or that is not shown raises an error, and so
//          does a control or list entry that does not exist.
//   Property(control, name) -> the property's value; control "" is the window itself.
//
// A control is named as "cmd(2)" (array element), "lst" (single control, or an array of
// one element), or by its caption, with or without its access-key ampersands ("&Quendrilax").
//
// The description: one line per item, LF-terminated; a line is a head word followed by
// key=value fields separated by single blanks. A value is a bare word (digits, letters,
// "-", ".", "(", ")") or a double-quoted string with the escapes \r \n \t \\ \". Unknown keys
// are skipped, so that either side may learn new ones.
//   window name=frmAddIn caption="..." left=.. top=.. width=.. height=.. scalewidth=..
//          scaleheight=.. border=5 shown=1 topmost=1 busy=0
//   control kind=CommandButton name=cmd index=2 container=pic(0) left=.. top=.. width=..
//          height=.. visible=1 enabled=1 text="&Quendrilax" tooltip="" [wrap=1] [border=1]
//          [align=2]
//   item selected=1 text="Module1"             (an entry of the list control above it)
// Geometry is in twips; a control's is relative to its container's client area.
//
// The changes: the window's fields on a line of their own head, then the whole line of each
// control that changed (a control the display does not hold yet is added); a list's line
// carries how many entries it holds now, followed by the entries that changed or were added,
// each with its index:
//   changes name=frmAddIn caption="..." left=.. (the fields of the window line)
//   control kind=ListBox name=lst ... count=3
//   item index=2 selected=0 text="Module3"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

namespace protocol {
inline constexpr std::string_view WindowShown = "WindowShown";
inline constexpr std::string_view WindowChanged = "WindowChanged";
inline constexpr std::string_view WindowHidden = "WindowHidden";
inline constexpr std::string_view WindowUnloaded = "WindowUnloaded";
inline constexpr std::string_view MsgBox = "MsgBox";
inline constexpr std::string_view DoEvents = "DoEvents";
inline constexpr std::string_view ScreenWidth = "ScreenWidth";
inline constexpr std::string_view ScreenHeight = "ScreenHeight";

inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view Describe = "Describe";
inline constexpr std::string_view Click = "Click";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view Select = "Select";
inline constexpr std::string_view Deselect = "Deselect";
inline constexpr std::string_view Focus = "Focus";
inline constexpr std::string_view Close = "Close";
inline constexpr std::string_view DragFrame = "DragFrame";
inline constexpr std::string_view DragCaption = "DragCaption";
inline constexpr std::string_view Property = "Property";
}  // namespace protocol

// A control as the protocol names it: "cmd(2)" for an element of an array, "lst" otherwise.
std::string controlReference(std::string_view name, std::optional<int> index);

struct ListItemState {
  std::string text;
  bool selected = false;
  bool operator==(const ListItemState&) const = default;
};

struct ControlState {
  std::string kind;  // "PictureBox", "Label", "TextBox", "ListBox", "CommandButton"
  std::string name;
  std::optional<int> index;  // set for an element of a control array
  std::string container;     // "pic(1)"; empty for the window itself
  float left = 0, top = 0, width = 0, height = 0;
  bool visible = true, enabled = true;
  std::string text;  // a caption, or a text box's text
  std::string toolTip;
  bool wraps = false;  // a text box's lines break at its width (wrap=1, written only when set)
  // A label's or text box's border (border=1, written only when set), and how its lines lie
  // in it: 0 left, 1 right, 2 centred (align=N, written only when not 0).
  bool bordered = false;
  int alignment = 0;
  std::vector<ListItemState> items;

  // "cmd(2)" or "lst".
  std::string reference() const;
  bool operator==(const ControlState&) const = default;
};

struct WindowState {
  std::string name;
  std::string caption;
  float left = 0, top = 0, width = 0, height = 0;
  float scaleWidth = 0, scaleHeight = 0;
  int borderStyle = 2;
  bool shown = false, topMost = false, busy = false;
  std::vector<ControlState> controls;

  // The control of that reference ("cmd(2)", "lst"); nullptr when there is none.
  const ControlState* control(std::string_view reference) const;
  bool operator==(const WindowState&) const = default;
};

std::string describe(const WindowState& window);
// A description a window sent with its notice, or none.
using Description = std::optional<std::string>;
// Raises 5 naming the line for text that is not a description.
WindowState parseDescription(std::string_view text);

struct ListItemChange {
  size_t index = 0;
  ListItemState item;
  bool operator==(const ListItemChange&) const = default;
};

struct ControlChange {
  ControlState control;               // its fields; its items are not used
  std::optional<size_t> itemCount;    // a list's: the entries it holds now
  std::vector<ListItemChange> items;  // a list's entries that changed or were added
  bool operator==(const ControlChange&) const = default;
};

struct WindowChanges {
  WindowState window;  // the window's own fields; its controls are not used
  std::vector<ControlChange> controls;
  bool operator==(const WindowChanges&) const = default;
};

std::string describeChanges(const WindowChanges& changes);
// Whether a window sent its changes rather than its whole description.
bool areChanges(std::string_view text);
// Raises 5 naming the line for text that is not the changes of a window.
WindowChanges parseChanges(std::string_view text);
// The window as the changes leave it. Raises 5 for an entry past the end of its list.
void applyChanges(WindowState& window, const WindowChanges& changes);
// What a display holds after a notice: the description, or what it held with the changes.
void takeNotice(WindowState& held, std::string_view notice);

// A value written as the format writes strings (quoted, escaped), and back.
std::string quote(std::string_view value);

}  // namespace forms
