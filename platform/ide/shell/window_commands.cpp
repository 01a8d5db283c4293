/*
 * Looks at and works the add-ins' windows through the session's display, and offers each command
 * as a row of a table with its name, word counts, usage, help and handler. Commands that act on a
 * window pass a protocol member and its arguments to give, which turns a refusal into a Failure.
 * Commands that look read the window states or a property and write to the session's output. The
 * handlers index their words directly, so they depend on the least and most counts in the table;
 * what a count cannot express, such as a wrong last word, they check themselves.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "platform/forms/window_protocol.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/display/window_picture.h"
#include "platform/ide/shell/commands.h"
#include "platform/ide/shell/word_splitter.h"
#include "platform/runtime/error.h"

namespace ide {

namespace {

using Words = std::vector<std::string>;
namespace protocol = forms::protocol;

// The most words for a command that takes a list; no word list can be longer than the largest
// size_t.
constexpr size_t anyNumber = std::numeric_limits<size_t>::max();

// Input the window does not take is a failure of the command, with the window's reason.
void give(Session& session, const std::string& window, std::string_view member, automation::Args args) {
  // An empty answer means that the window took the input, so a caller with several inputs goes on
  // to the next.
  const std::string ignored = session.display().input(window, member, std::move(args));
  if (!ignored.empty()) throw Failure(window + " ignored it: " + ignored);
}

// A window's geometry is single precision: "nan", "inf" and numbers beyond its range are no
// place or size a user could drag to.
double twips(const std::string& word, std::string_view what) {
  double value = 0;
  // from_chars ignores the locale and stops at the first character that does not fit, so end must
  // be the word's end: 12x stops at x and is refused.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The range is tested as "not within" because every comparison with NaN is false: this form
  // refuses it, where a plain > would let it pass. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38, and is refused as well.
  if (ec != std::errc() || end != word.data() + word.size() || !(std::fabs(value) <= std::numeric_limits<float>::max()))
    throw Failure(std::string(what) + " is not a number of twips: " + word);
  return value;
}

void windows(Session& session, const Words&) {
  for (const forms::WindowState& w : session.display().windows())
    session.out() << w.name << '\t' << forms::quote(w.caption) << '\t' << (w.shown ? "shown" : "hidden") << '\n';
}

// Writes the shortest text that reads back as the same float: 0.1 stays 0.1 instead of showing the
// digits of its double, and 100000 becomes 1e+05, which is one character shorter.
std::string number(float twips) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, twips);
  return ec == std::errc() ? std::string(text, end) : "?";
}

// Each control: its reference, kind, caption or text, and where it lies in its container.
void controls(Session& session, const Words& args) {
  const forms::WindowState& w = session.display().window(args[0]);
  for (const forms::ControlState& c : w.controls) {
    // A control that lies directly on the window has an empty container, and the window's name is
    // printed in its place.
    session.out() << c.reference() << '\t' << c.kind << '\t' << forms::quote(c.text) << '\t'
                  << (c.container.empty() ? w.name : c.container) << ' ' << number(c.left) << ',' << number(c.top)
                  << ' ' << number(c.width) << 'x' << number(c.height);
    if (!c.visible) session.out() << " hidden";
    if (!c.enabled) session.out() << " disabled";
    session.out() << '\n';
  }
}

// show [WINDOW] [names]: the last word "names" labels every control with its reference.
void show(Session& session, const Words& args) {
  // A copy, because the word names is taken off its end before the rest is read as a window.
  Words which = args;
  // Only the last word is looked at, so a window that is itself called names can still be drawn,
  // with "show names names".
  const bool named = !which.empty() && which.back() == "names";
  if (named) which.pop_back();
  // The table lets two words through, so "show A B" gets this far and is refused here.
  if (which.size() > 1) throw Failure("show takes one window and the word names");
  std::vector<forms::WindowState> shown;
  if (which.empty()) {
    shown = session.display().windows();
  } else {
    const forms::WindowState& w = session.display().window(which[0]);
    // A hidden window asked for by name is an error. Without a name the hidden ones stay in the
    // list, and anyShown below tells whether there was anything else.
    if (!w.shown) throw Failure("the window " + w.name + " is hidden");
    shown.push_back(w);
  }
  const std::string picture = drawWindows(shown, named ? ControlNames::Shown : ControlNames::Hidden);
  // An empty picture has two causes, and the message depends on which: no window is shown, or
  // those that are shown lie outside the drawn screen.
  const bool anyShown = std::any_of(shown.begin(), shown.end(), [](const forms::WindowState& w) { return w.shown; });
  if (!picture.empty())
    session.out() << picture;
  else
    session.out() << (anyShown ? "what is shown lies off the screen\n" : "no window is shown\n");
}

void click(Session& session, const Words& args) { give(session, args[0], protocol::Click, {vb::Variant(args[1])}); }

// The text has to arrive as one word, so one with blanks is quoted on the command line, and ""
// passes an empty text.
void type(Session& session, const Words& args) {
  give(session, args[0], protocol::Type, {vb::Variant(args[1]), vb::Variant(args[2])});
}

// The entries named, or with the one word * every entry the list shows.
std::vector<std::string> entriesOf(Session& session, const Words& args) {
  // The star means every entry only when it is the single entry word; in "select W L * x" it is an
  // entry's text like x. The first two words are the window and the control.
  if (args.size() != 3 || args[2] != "*") return {args.begin() + 2, args.end()};
  const forms::WindowState& w = session.display().window(args[0]);
  const forms::ControlState* list = w.control(args[1]);
  // A control that does not exist and one of another kind get the same message.
  if (!list || list->kind != "ListBox") throw Failure(args[1] + " is no list of " + w.name);
  std::vector<std::string> entries;
  // The texts are copied out first, so choose does not read the window's state while its own
  // inputs change it. An empty list gives no entries, and the command then sends nothing.
  for (const forms::ListItemState& item : list->items) entries.push_back(item.text);
  return entries;
}

// Sends one input per entry, in order. The first refusal ends the command by the Failure from
// give: the entries before it have been sent already, the ones after it are not tried.
void choose(Session& session, const Words& args, std::string_view member) {
  for (const std::string& entry : entriesOf(session, args))
    give(session, args[0], member, {vb::Variant(args[1]), vb::Variant(entry)});
}

void select(Session& session, const Words& args) { choose(session, args, protocol::Select); }
void deselect(Session& session, const Words& args) { choose(session, args, protocol::Deselect); }

void focus(Session& session, const Words& args) { give(session, args[0], protocol::Focus, {}); }

void close(Session& session, const Words& args) { give(session, args[0], protocol::Close, {}); }

void drag(Session& session, const Words& args) {
  if (args.size() == 4 && args[3] != "move")
    throw Failure("usage: drag WINDOW WIDTH HEIGHT, or drag WINDOW LEFT TOP move");
  const bool move = args.size() == 4;
  // Both numbers are read before anything is sent, so a bad second one leaves the window
  // untouched. The fourth word decides their meaning: "drag W 6000 4000" sizes the frame, and with
  // move the same numbers are LEFT and TOP.
  const double x = twips(args[1], move ? "LEFT" : "WIDTH"), y = twips(args[2], move ? "TOP" : "HEIGHT");
  give(session, args[0], move ? protocol::DragCaption : protocol::DragFrame, {vb::Variant(x), vb::Variant(y)});
}

std::string shownValue(const vb::Variant& value) {
  if (value.isNothing()) return "Nothing";
  if (value.isObject()) return "(object)";
  return value.toString();
}

void get(Session& session, const Words& args) {
  const bool ofControl = args.size() == 3;
  // With two words the property is the window's own, which an empty control name tells the
  // display. The conditional makes a temporary string, and binding it to the reference keeps it
  // alive to the end of the function.
  const std::string& control = ofControl ? args[1] : std::string();
  const std::string& name = ofControl ? args[2] : args[1];
  vb::Variant value;
  try {
    value = session.display().property(args[0], control, name);
  } catch (const vb::Error& error) {
    // The window answers as an object does: 438, without saying whose property it missed.
    if (error.number() != vb::err::NotSupported) throw;
    // "get W txtName Foo" reads "the control txtName of W has no property Foo"; without a control
    // the message starts at W.
    throw Failure((ofControl ? "the control " + control + " of " : std::string()) + args[0] + " has no property " +
                  name);
  }
  session.out() << forms::quote(shownValue(value)) << '\n';
}

}  // namespace

// The two numbers of a row count the words behind the command's name. Change them together with
// the handler: get, for one, reads args[1] unasked and takes a third word as the sign of a
// control.
std::vector<Command> windowCommands() {
  return {
      {"windows", 0, 0, "windows", "list the add-ins' windows: name, caption, shown or hidden", windows},
      {"controls", 1, 1, "controls WINDOW",
       "list the window's controls: name, kind, caption or text, container, place and size", controls},
      {"show", 0, 2, "show [WINDOW] [names]",
       "draw the shown windows, or one, as text; with names, each control named where there is room, the others in a "
       "legend",
       show},
      {"click", 2, 2, "click WINDOW CONTROL", "press a button: cmd(2), cmd, or its caption such as \"&Quendrilax\"",
       click},
      {"type", 3, 3, "type WINDOW CONTROL TEXT", "replace a text box's text", type},
      {"select", 3, anyNumber, "select WINDOW CONTROL ITEM...", "select list entries by their text (* for all)",
       select},
      {"deselect", 3, anyNumber, "deselect WINDOW CONTROL ITEM...", "deselect list entries by their text (* for all)",
       deselect},
      {"focus", 1, 1, "focus WINDOW", "give the window the focus", focus},
      {"close", 1, 1, "close WINDOW", "press the window's close box", close},
      {"drag", 3, 4, "drag WINDOW WIDTH HEIGHT [move]",
       "resize the window by its frame; with move: to LEFT TOP by its caption (twips)", drag},
      {"get", 2, 3, "get WINDOW [CONTROL] PROPERTY", "print a property of the window or of one of its controls", get},
  };
}

}  // namespace ide
