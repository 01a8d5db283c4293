/*
 * Runs a window's life from Load through Show and Hide to Unload, keeps the display informed of
 * it, and turns the user's input into events. Setters mark the form dirty; outside an event a
 * visible window sends the change at once, inside one it waits for the outermost handler to
 * return. The display first gets a full description and after that just the changes, as long as it
 * is still the object told last. Input comes in through the member table and is refused while the
 * window is hidden or busy.
 */
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/automation/call.h"
#include "platform/forms/desktop.h"
#include "platform/forms/screen.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/whole_number.h"

namespace forms {

using automation::arg;
using automation::Args;
using automation::CallKind;

namespace {

// Raised for input that makes no sense for the form, such as an unknown control. Input that the
// window would merely ignore is answered with a sentence instead, and an empty string means it was
// accepted.
[[noreturn]] void badInput(std::string description) {
  throw vb::Error(vb::err::InvalidProcedureCall, std::move(description), {});
}

float toFloat(const vb::Variant& v) { return static_cast<float>(v.toDouble()); }

std::string str(const vb::Variant& v) { return v.toString(); }

}  // namespace

const automation::MemberTable<Form>& Form::members() {
  // Built once, on the first call, and shared by all forms, since each entry is handed the form it
  // acts on.
  static const automation::MemberTable<Form> table{
      {std::string(protocol::Name), CallKind::PropertyGet, [](Form& f, Args&) { return vb::Variant(f.Name()); }},
      {std::string(protocol::Describe), CallKind::Method,
       [](Form& f, Args&) { return vb::Variant(describe(f.state())); }},
      {std::string(protocol::Click), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.Click(str(arg(a, 0)))); }},
      {std::string(protocol::Type), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.Type(str(arg(a, 0)), str(arg(a, 1)))); }},
      {std::string(protocol::Select), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.Select(str(arg(a, 0)), str(arg(a, 1)), true)); }},
      {std::string(protocol::Deselect), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.Select(str(arg(a, 0)), str(arg(a, 1)), false)); }},
      {std::string(protocol::Focus), CallKind::Method, [](Form& f, Args&) { return vb::Variant(f.Focus()); }},
      {std::string(protocol::Close), CallKind::Method, [](Form& f, Args&) { return vb::Variant(f.Close()); }},
      {std::string(protocol::DragFrame), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.DragFrame(toFloat(arg(a, 0)), toFloat(arg(a, 1)))); }},
      {std::string(protocol::DragCaption), CallKind::Method,
       [](Form& f, Args& a) { return vb::Variant(f.DragCaption(toFloat(arg(a, 0)), toFloat(arg(a, 1)))); }},
      {std::string(protocol::Property), CallKind::Method,
       [](Form& f, Args& a) { return f.Property(str(arg(a, 0)), str(arg(a, 1))); }},
  };
  return table;
}

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  // A form destroyed while loaded must leave the desktop's table, or window() would return a
  // dangling pointer. After desktopEnded the pointer is null and the desktop is left alone.
  if (desktop_) desktop_->close(hWnd_);
}

// Life cycle.

void Form::Load() {
  if (loaded_) return;
  desktop_ = &Desktop::current();
  // Set before design and Form_Load run, so that a call of Load from either returns at once.
  loaded_ = true;
  hWnd_ = desktop_->open(*this);
  shownSinceLoad_ = false;
  // A form loaded again after an unload starts from the default properties, not from those it had
  // before.
  props_ = Properties();
  forgetControls();
  design();
  placedSinceLoad_ = false;  // the design's place is no placing
  dirty_ = false;
  runEvent([this] { Form_Load(); });
}

void Form::Show() {
  // A handler may drop the last other reference to the form; this one keeps the object alive until
  // the method returns. It needs a form that is owned by a shared_ptr.
  const auto keepAlive = self();
  Load();
  // As VB's Show of a shown form: the window comes to the front, where it gets the focus.
  if (visible_) {
    dirty_ = false;
    notify(protocol::WindowShown);
    return;
  }
  visible_ = true;
  const bool first = !shownSinceLoad_;
  shownSinceLoad_ = true;
  // The start-up position applies unless the program has placed the window itself.
  if (first && !placedSinceLoad_ && props_.startUpPosition != forms::StartUpPosition::Manual) centreOnScreen();
  // Cleared before the notice and not after it, because notify sets the flag again when an event
  // is running.
  dirty_ = false;
  notify(protocol::WindowShown);
  // A window gets its first Resize when it first appears, not while it is built unseen.
  if (first) runEvent([this] { Form_Resize(); });
}

void Form::Hide() {
  if (!visible_) return;
  // The form stays loaded with its handle and controls, so a later Show neither centres it nor
  // runs the first Resize again.
  visible_ = false;
  notify(protocol::WindowHidden);
}

// Returns false when Form_Unload sets cancel to anything but 0, and the form then stays loaded. A
// form that is not loaded counts as unloaded.
bool Form::Unload() {
  if (!loaded_) return true;
  const auto keepAlive = self();
  vb::Integer cancel = 0;
  runEvent([&] { Form_Unload(cancel); });
  if (cancel != 0) return false;
  // A window that was not shown since its load is unknown to the display, which then gets no
  // notice of its end.
  const bool known = shownSinceLoad_;
  // The handle goes back first, since desktopEnded clears both desktop_ and hWnd_.
  desktop_->close(hWnd_);
  desktopEnded();
  if (known) notify(protocol::WindowUnloaded);
  return true;
}

void Form::desktopEnded() {
  visible_ = false;
  loaded_ = false;
  desktop_ = nullptr;
  hWnd_ = 0;
  forgetControls();
}

void Form::forgetControls() {
  // untold_ points at controls that controls_ owns, so it is emptied before they are destroyed.
  // Without toldDisplay_ the next notice describes the whole window.
  untold_.clear();
  toldDisplay_.reset();
  controls_.clear();
}

// Properties.

void Form::setCaption(std::string_view caption) {
  props_.caption = caption;
  changed();
}

void Form::setBorderStyle(forms::BorderStyle style) {
  props_.borderStyle = style;
  // Another frame leaves another client area, and the aligned boxes must fit it before the display
  // is told.
  alignControls();
  changed();
}

void Form::setIcon(Picture icon) {
  props_.icon = std::move(icon);
  changed();
}

void Form::setShowInTaskbar(bool v) {
  props_.showInTaskbar = v;
  changed();
}

void Form::setFont(forms::Font font) {
  props_.font = std::move(font);
  changed();
}

// Read at the first Show after a load and not part of what the display is told, so no notice is
// needed.
void Form::setStartUpPosition(forms::StartUpPosition v) { props_.startUpPosition = v; }

void Form::setTopMost(bool v) {
  props_.topMost = v;
  changed();
}

// A sizable window 4800 wide has a 120 frame, which leaves 4680. The floor of 0 matters when a new
// border style brings a frame larger than the window.
float Form::ScaleWidth() const { return std::max(0.0f, props_.width - frameSize(props_.borderStyle).width); }
float Form::ScaleHeight() const { return std::max(0.0f, props_.height - frameSize(props_.borderStyle).height); }

void Form::Move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height) {
  // A window is never smaller than its frame, however far the user drags the frame in, so that
  // outer size minus client size is always the frame's size.
  const FrameSize frame = frameSize(props_.borderStyle);
  const float newWidth = std::max(width.value_or(props_.width), frame.width);
  const float newHeight = std::max(height.value_or(props_.height), frame.height);
  const bool resized = newWidth != props_.width || newHeight != props_.height;
  // A change of size alone is no placing, so such a window is still centred at its first Show.
  if (left != props_.left || top.value_or(props_.top) != props_.top) placedSinceLoad_ = loaded_;
  props_.left = left;
  props_.top = top.value_or(props_.top);
  props_.width = newWidth;
  props_.height = newHeight;
  // Done before changed(), so that a notice sent there already has the boxes in their new places.
  if (resized) alignControls();
  changed();
  // Setting the size the form already has leaves resized false, which is what ends the recursion
  // when a Form_Resize handler itself calls Move. An unseen window gets its Resize from Show.
  if (resized && visible_) runEvent([this] { Form_Resize(); });
}

// As Windows centres a window: one taller than the screen keeps its caption bar on it.
void Form::centreOnScreen() {
  // Written directly and not through Move, so that this does not count as a placing by the
  // program; Show sends the notice afterwards. On a screen 15360 wide a 4800 window lands at
  // (15360 - 4800) / 2 = 5280.
  props_.left = (screen().Width() - props_.width) / 2;
  props_.top = std::max(0.0f, (screen().Height() - props_.height) / 2);
}

void Form::alignControls() {
  for (const auto& c : controls_) {
    auto* box = dynamic_cast<PictureBox*>(c.get());
    if (!box || box->Container() || box->Align() == forms::Align::None) continue;
    // A bottom box 300 high in a client area 3000 high goes to 2700. Boxes inside another
    // container were skipped above.
    const float top = box->Align() == forms::Align::Bottom ? ScaleHeight() - box->Height() : 0;
    box->Move(0, top, ScaleWidth(), box->Height());
  }
}

void Form::Refresh() {
  // Calls flush whatever the event depth, so the display hears even in the middle of a handler,
  // and even when nothing has changed. A hidden window still sends nothing.
  dirty_ = true;
  flush();
}

// Telling the display.

vb::Variant Form::self() { return vb::Variant(shared_from_this()); }

std::string Form::notice(std::string_view member, const vb::Variant& display) {
  const vb::ObjectRef told = toldDisplay_.lock();
  // Changes are enough only for the very display object that was told last and is still alive. A
  // new display, or a window being shown, gets the full description.
  const bool holdsWindow = member != protocol::WindowShown && told && display.isObject() && display.toObject() == told;
  std::string text;
  if (holdsWindow) {
    WindowChanges changes{fields(), {}};
    for (const Control* c : untold_) changes.controls.push_back(c->change());
    text = describeChanges(changes);
  } else {
    text = describe(state());
  }
  // The display holds what this tells only once the notice has arrived: until then, and for
  // good when it fails, the next notice tells the whole window.
  toldDisplay_.reset();
  // Must follow the building of the text: change() reports what differs since told(), so marking
  // earlier would lose the changes.
  for (const auto& c : controls_) c->told();
  untold_.clear();
  return text;
}

// With the window's description or its changes, so that the display need not call back for
// it; a window that is gone has none.
void Form::notify(std::string_view member) {
  const vb::Variant display = Desktop::current().display();
  Args args{self()};
  if (member != protocol::WindowUnloaded) args.emplace_back(notice(member, display));
  // What changed is a notice, posted where the thread posts them (a status line changing
  // while the add-in's edits go across).
  if (member == protocol::WindowChanged)
    automation::notify(display, member, std::move(args));
  else
    automation::call(display, member, std::move(args));
  // The form has already forgotten its controls, and there is no window left to send changes for.
  if (member == protocol::WindowUnloaded) return;
  // A notice that throws does not get here, so toldDisplay_ stays empty as notice() left it.
  if (display.isObject()) toldDisplay_ = display.toObject();
  // Told busy: the display hears again when the event has ended.
  if (eventDepth_ > 0) dirty_ = true;
}

void Form::changed() {
  // Several changes within one handler so become a single notice when the event ends.
  dirty_ = true;
  if (eventDepth_ == 0) flush();
}

void Form::changed(Control& control) {
  // One entry per control is enough, since its change is read when the notice is built and not
  // now.
  if (std::find(untold_.begin(), untold_.end(), &control) == untold_.end()) untold_.push_back(&control);
  changed();
}

void Form::flush() {
  // For a hidden window dirty_ stays set; the next Show clears it, as its description covers the
  // pending changes.
  if (!dirty_ || !visible_) return;
  dirty_ = false;
  notify(protocol::WindowChanged);
}

void Form::runEvent(const std::function<void()>& handler) {
  // Events nest: DragFrame runs Move as an event, and Form_Resize runs inside that at depth 2.
  // Only the return to 0 tells the display.
  ++eventDepth_;
  try {
    handler();
  } catch (...) {
    // Without this the form would hold back its later changes as if the handler were still
    // running. Those made before the exception stay marked and go out with the next flush.
    --eventDepth_;
    throw;
  }
  if (--eventDepth_ == 0) flush();
}

// Controls.

void Form::addControl(std::unique_ptr<Control> control) {
  if (find(control->Name(), control->Index()))
    throw vb::Error(vb::err::InvalidProcedureCall, "A control " + control->reference() + " exists already", {});
  controls_.push_back(std::move(control));
  // The pointer kept in untold_ stays good while controls_ grows, because the vector moves the
  // owning pointers and not the controls.
  changed(*controls_.back());
}

// The index must match exactly: without one, "cmd" does not find cmd(0). Null means there is no
// such control.
Control* Form::find(std::string_view name, std::optional<vb::Integer> index) const {
  for (const auto& c : controls_)
    if (vb::sameText(c->Name(), name) && c->Index() == index) return c.get();
  return nullptr;
}

Control& Form::control(std::string_view reference) const {
  // "name(index)"
  if (const size_t open = reference.find('('); open != std::string_view::npos && reference.ends_with(')')) {
    // For "cmd(2)" open is 3 and the size 6, so 6 - 3 - 2 = 1 digit is taken. An index above 32767
    // would not fit an Integer. When no control matches, the search goes on below, so a caption
    // that ends in brackets can still be found.
    const std::string_view digits = reference.substr(open + 1, reference.size() - open - 2);
    // No sign: "cmd(-1)" names no control of an array.
    if (const auto index = vb::parseWholeNumber<uint16_t>(digits); index && *index <= 32767)
      if (Control* c = find(reference.substr(0, open), static_cast<vb::Integer>(*index))) return *c;
  }
  std::vector<Control*> byName, byCaption, buttonsByCaption;
  for (const auto& c : controls_) {
    if (vb::sameText(c->Name(), reference)) byName.push_back(c.get());
    const std::string text = c->text();
    // What a text box holds is content and not a caption. A caption matches as written or as
    // drawn: "&Options" answers to "&Options" and to "Options".
    if (c->kind() == "TextBox" || text.empty() || (text != reference && displayedCaption(text) != reference)) continue;
    byCaption.push_back(c.get());
    if (c->kind() == "CommandButton") buttonsByCaption.push_back(c.get());
  }
  // A name, then a button's caption, then any caption; among several, the one in sight.
  for (auto* candidates : {&byName, &buttonsByCaption, &byCaption}) {
    if (candidates->empty()) continue;
    // A single match is returned even when it is out of sight, so that the caller can say why the
    // input is ignored.
    if (candidates->size() == 1) return *candidates->front();
    std::vector<Control*> inSight;
    std::copy_if(candidates->begin(), candidates->end(), std::back_inserter(inSight),
                 [](Control* c) { return c->reachable(); });
    if (inSight.size() == 1) return *inSight.front();
    // An ambiguous list raises here and the later lists are not tried.
    badInput(name_ + " has " + std::to_string(candidates->size()) + " controls named \"" + std::string(reference) +
             "\"; give an index such as " + candidates->front()->reference());
  }
  badInput(name_ + " has no control \"" + std::string(reference) + "\"");
}

// Controls of an array share one handler, which gets the index. Click takes the first entry
// registered for a name.
void Form::onClick(std::string controlName, std::function<void(vb::Integer)> handler) {
  clickHandlers_.emplace_back(std::move(controlName), std::move(handler));
}

// The state for the display.

WindowState Form::state() const {
  WindowState s = fields();
  for (const auto& c : controls_) s.controls.push_back(c->state());
  return s;
}

// The window's own fields without controls. They go out in full even in a notice of changes; it is
// the controls that are sent by difference.
WindowState Form::fields() const {
  WindowState s;
  s.name = name_;
  s.caption = props_.caption;
  s.left = props_.left;
  s.top = props_.top;
  s.width = props_.width;
  s.height = props_.height;
  s.scaleWidth = ScaleWidth();
  s.scaleHeight = ScaleHeight();
  s.borderStyle = static_cast<int>(props_.borderStyle);
  s.shown = visible_;
  s.topMost = props_.topMost;
  s.busy = busy();
  return s;
}

// Input.

void Form::acceptInput() const {
  // Each input method asks this before it looks for a control, so no input starts while the form
  // is busy with an event.
  if (!visible_) badInput(name_ + " is not shown");
  if (busy()) badInput(name_ + " is busy");
}

namespace {

// Gives the first reason that applies, in the order sight, cover, disabled; empty means that the
// control takes the input.
std::string whyIgnored(const Control& c) {
  if (!c.inSight()) return c.reference() + " is out of sight";
  if (const std::string covers = c.coveredBy(); !covers.empty()) return c.reference() + " is covered by " + covers;
  if (!c.usable()) return c.reference() + " is disabled";
  return {};
}

template <class C>
C& controlOfKind(Control& c, std::string_view what) {
  auto* typed = dynamic_cast<C*>(&c);
  if (!typed) badInput(c.reference() + " is not " + std::string(what));
  return *typed;
}

}  // namespace

std::string Form::Click(std::string_view reference) {
  const auto keepAlive = self();
  acceptInput();
  Control& c = control(reference);
  if (std::string why = whyIgnored(c); !why.empty()) return why;
  const auto handler = std::find_if(clickHandlers_.begin(), clickHandlers_.end(),
                                    [&](const auto& h) { return vb::sameText(h.first, c.Name()); });
  // A click on a control without a handler is accepted and does nothing.
  if (handler == clickHandlers_.end()) return {};
  // The handler may unload the window and so destroy the control: take what it needs first.
  const vb::Integer index = c.Index().value_or(0);
  runEvent([&] { handler->second(index); });
  return {};
}

std::string Form::Type(std::string_view reference, std::string_view text) {
  const auto keepAlive = self();
  acceptInput();
  auto& box = controlOfKind<TextBox>(control(reference), "a text box");
  if (std::string why = whyIgnored(box); !why.empty()) return why;
  if (box.Locked()) return box.reference() + " is locked";
  // The text given replaces what the box held. Run as an event, so the edit and whatever follows
  // from it reach the display together.
  runEvent([&] { box.setText(text); });
  return {};
}

std::string Form::Select(std::string_view reference, std::string_view item, bool selected) {
  const auto keepAlive = self();
  acceptInput();
  auto& list = controlOfKind<ListBox>(control(reference), "a list box");
  // Looked up before the list's state is checked, so an unknown entry raises even when the list is
  // disabled. Among equal entries the first is taken.
  const vb::Integer index = list.find(item);
  if (index < 0) badInput(list.reference() + " has no entry \"" + std::string(item) + "\"");
  if (std::string why = whyIgnored(list); !why.empty()) return why;
  runEvent([&] { list.setSelected(index, selected); });
  return {};
}

std::string Form::Focus() {
  const auto keepAlive = self();
  acceptInput();
  runEvent([this] { Form_GotFocus(); });
  return {};
}

std::string Form::Close() {
  const auto keepAlive = self();
  acceptInput();
  if (!hasCloseBox(props_.borderStyle)) return name_ + " has no close box";
  // A Form_Unload that cancels still leaves the input accepted: the answer is empty and the window
  // stays.
  Unload();
  return {};
}

std::string Form::DragFrame(float width, float height) {
  const auto keepAlive = self();
  acceptInput();
  if (!isSizable(props_.borderStyle)) return name_ + " has a fixed size";
  // As Windows limits the size a frame can be dragged to: the screen with the frame around it.
  const FrameSize frame = frameSize(props_.borderStyle);
  const float largestWidth = screen().Width() + frame.width, largestHeight = screen().Height() + frame.height;
  // On a screen 15360 wide a sizable frame of 120 allows up to 15480; Move keeps the lower limit.
  // The new size and what Form_Resize does with it go out as one notice.
  runEvent([&] { Move(props_.left, props_.top, std::min(width, largestWidth), std::min(height, largestHeight)); });
  return {};
}

std::string Form::DragCaption(float left, float top) {
  const auto keepAlive = self();
  acceptInput();
  if (props_.borderStyle == forms::BorderStyle::None) return name_ + " has no caption bar";
  runEvent([&] { Move(left, top); });
  return {};
}

vb::Variant Form::Property(std::string_view reference, std::string_view name) const {
  // An empty reference means the form itself. Properties can be read while the form is hidden or
  // busy, since acceptInput is not asked.
  if (!reference.empty()) return control(reference).property(name);
  using vb::sameText;
  auto number = [](float v) { return vb::Variant(static_cast<double>(v)); };
  if (sameText(name, "Name")) return vb::Variant(name_);
  if (sameText(name, "Caption")) return vb::Variant(props_.caption);
  if (sameText(name, "Left")) return number(props_.left);
  if (sameText(name, "Top")) return number(props_.top);
  if (sameText(name, "Width")) return number(props_.width);
  if (sameText(name, "Height")) return number(props_.height);
  if (sameText(name, "ScaleWidth")) return number(ScaleWidth());
  if (sameText(name, "ScaleHeight")) return number(ScaleHeight());
  if (sameText(name, "Visible")) return vb::Variant::boolean(visible_);
  if (sameText(name, "BorderStyle")) return vb::Variant(static_cast<vb::Integer>(props_.borderStyle));
  if (sameText(name, "ShowInTaskbar")) return vb::Variant::boolean(props_.showInTaskbar);
  if (sameText(name, "Icon")) return vb::Variant(props_.icon.Name);
  if (sameText(name, "FontName")) return vb::Variant(props_.font.Name);
  if (sameText(name, "FontSize")) return number(props_.font.Size);
  if (sameText(name, "hWnd")) return vb::Variant(hWnd_);
  automation::raiseForCaller(vb::err::NotSupported);
}

// Null when no loaded window has that handle.
Form* Form::fromHandle(int32_t hWnd) { return Desktop::current().window(hWnd); }

}  // namespace forms
