/*
 * Keeps the state of the controls on a form and tells the form whenever it changes. A setter
 * stores its value, lets contentChanged() work out a new size where the content decides it, and
 * ends in changed(), which hands the control to the form. Positions are relative to the client
 * area of the container, so questions of sight and cover walk the chain of containers outwards to
 * the form. A full picture of a control comes from state(); a list box can also give only what is
 * new since told() was last called.
 */
#include "platform/forms/controls.h"

#include <algorithm>

#include "platform/automation/member_table.h"
#include "platform/forms/form.h"
#include "platform/forms/screen.h"

namespace forms {

namespace {

vb::Variant boolean(bool v) { return vb::Variant::boolean(v); }
vb::Variant number(float v) { return vb::Variant(static_cast<double>(v)); }

}  // namespace

Control::Control(Form& form, std::string kind, std::string name, std::optional<vb::Integer> index, Control* container)
    : form_(form), kind_(std::move(kind)), name_(std::move(name)), index_(index), container_(container) {}

std::string Control::reference() const { return controlReference(name_, index_); }

void Control::changed() { form_.changed(*this); }

// An argument left out keeps its present value, and the form hears of the whole move once, not
// once for each coordinate.
void Control::Move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height) {
  left_ = left;
  top_ = top.value_or(top_);
  width_ = width.value_or(width_);
  height_ = height.value_or(height_);
  changed();
}

void Control::setVisible(bool v) {
  visible_ = v;
  changed();
}

void Control::setEnabled(bool v) {
  enabled_ = v;
  changed();
}

void Control::setToolTipText(std::string_view v) {
  toolTip_ = v;
  changed();
}

void Control::setFont(forms::Font font) {
  font_ = std::move(font);
  // This comes before changed() so that a control sized by its text already has its new size when
  // the form is told.
  contentChanged();
  changed();
}

void Control::Refresh() { form_.Refresh(); }

// Climbs from the control to the form. At each level the control or container must be visible and
// overlap the client area around it; one that merely touches an edge is out of sight, such as a
// control whose left equals the client width.
bool Control::inSight() const {
  for (const Control* c = this; c; c = c->container_) {
    if (!c->visible_) return false;
    const auto* box = dynamic_cast<const PictureBox*>(c->container_);
    const float clientWidth = box ? box->ScaleWidth() : form_.ScaleWidth();
    const float clientHeight = box ? box->ScaleHeight() : form_.ScaleHeight();
    if (c->left_ >= clientWidth || c->top_ >= clientHeight || c->left_ + c->width_ <= 0 || c->top_ + c->height_ <= 0)
      return false;
  }
  return true;
}

// A control that is partly covered still counts as reachable, because coveredBy() names covers
// only when nothing of the control is left showing.
bool Control::reachable() const { return inSight() && coveredBy().empty(); }

namespace {

// A rectangle in the window's client area; right and bottom are exclusive.
struct Area {
  float left, top, right, bottom;

  bool empty() const { return right <= left || bottom <= top; }
  // Areas that do not meet give a result whose right lies before its left, or bottom before its
  // top; empty() recognises that, so callers need no separate test.
  Area intersect(const Area& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  // What is left of this outside cover: up to four pieces.
  void subtract(const Area& cover, std::vector<Area>& out) const {
    const Area overlap = intersect(cover);
    if (overlap.empty()) {
      out.push_back(*this);
      return;
    }
    // The pieces above and below take the full width, those at the sides only the height of the
    // overlap, so no two pieces overlap. Taking {20, 30, 60, 70} from {0, 0, 100, 100} leaves {0,
    // 0, 100, 30}, {0, 70, 100, 100}, {0, 30, 20, 70} and {60, 30, 100, 70}.
    for (const Area& piece : {Area{left, top, right, overlap.top}, Area{left, overlap.bottom, right, bottom},
                              Area{left, overlap.top, overlap.left, overlap.bottom},
                              Area{overlap.right, overlap.top, right, overlap.bottom}})
      if (!piece.empty()) out.push_back(piece);
  }
};

// Where the control's client area starts in the window's: its container's, inside a border.
std::pair<float, float> clientOrigin(const Control* container) {
  float left = 0, top = 0;
  for (const Control* c = container; c; c = c->Container()) {
    const auto* box = dynamic_cast<const PictureBox*>(c);
    // Only the left and top border shift the origin, hence one pixel here where borderWidth()
    // counts two. At 15 twips a pixel, a bordered box at left 200 puts its client area at 215, and
    // a control at left 100 inside it at 315.
    const float border = box && box->BorderStyle() ? TwipsPerPixel : 0;
    left += c->Left() + border;
    top += c->Top() + border;
  }
  return {left, top};
}

Area areaOf(const Control& c) {
  const auto [left, top] = clientOrigin(c.Container());
  return {left + c.Left(), top + c.Top(), left + c.Left() + c.Width(), top + c.Top() + c.Height()};
}

// As windows are drawn: a windowless label lies below the other controls of its container, and
// among either, a control created later lies above one created earlier.
bool drawnAbove(const Control& over, size_t overOrder, const Control& under, size_t underOrder) {
  const bool overIsLabel = over.kind() == "Label", underIsLabel = under.kind() == "Label";
  if (overIsLabel != underIsLabel) return underIsLabel;
  return overOrder > underOrder;
}

}  // namespace

// Names the controls that together hide this one completely, separated by commas, or returns an
// empty string when some part still shows. It is also empty when the containers show nothing of
// the control, since then nothing is covering it. The method starts with the shown rectangle and
// cuts each cover out of the remaining pieces.
std::string Control::coveredBy() const {
  // What the containers show of the control.
  Area shown = areaOf(*this).intersect({0, 0, form_.ScaleWidth(), form_.ScaleHeight()});
  for (const Control* c = container_; c; c = c->container_) {
    const auto* box = dynamic_cast<const PictureBox*>(c);
    if (!box) continue;
    const auto [left, top] = clientOrigin(c);
    shown = shown.intersect({left, top, left + box->ScaleWidth(), top + box->ScaleHeight()});
  }
  if (shown.empty()) return {};
  // Less what the control's siblings, and its containers' siblings, cover of it.
  const auto& all = form_.controls();
  // The position in the form's list serves as the drawing order that drawnAbove() compares.
  auto orderOf = [&](const Control* c) {
    return static_cast<size_t>(std::find_if(all.begin(), all.end(), [&](const auto& o) { return o.get() == c; }) -
                               all.begin());
  };
  std::vector<Area> visible{shown};
  std::string covers;
  // Whatever covers a container covers its contents too, so each step outwards compares the
  // siblings of that container, using the container's own place in the order.
  for (const Control* c = this; c; c = c->container_) {
    const size_t order = orderOf(c);
    for (size_t i = 0; i < all.size(); ++i) {
      const Control& other = *all[i];
      // A hidden sibling covers nothing, but a disabled one still does, as it is drawn all the
      // same.
      if (&other == c || other.container_ != c->container_ || !other.visible_ || !drawnAbove(other, i, *c, order))
        continue;
      const Area cover = areaOf(other);
      // A sibling that hides nothing of what is still visible is passed over, so that it is not
      // named as a cover.
      if (std::none_of(visible.begin(), visible.end(),
                       [&](const Area& piece) { return !piece.intersect(cover).empty(); }))
        continue;
      std::vector<Area> uncovered;
      for (const Area& piece : visible) piece.subtract(cover, uncovered);
      covers += (covers.empty() ? "" : ", ") + other.reference();
      visible = std::move(uncovered);
      if (visible.empty()) return covers;
    }
  }
  // Some piece was never covered, so the names gathered on the way are dropped.
  return {};
}

// A disabled container makes everything inside it unusable, though the controls' own Enabled
// values stay as they are.
bool Control::usable() const {
  for (const Control* c = this; c; c = c->container_)
    if (!c->enabled_) return false;
  return true;
}

vb::Variant Control::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "Name")) return vb::Variant(name_);
  // A control outside an array has no Index, so the name falls through to the error at the end.
  if (sameText(name, "Index") && index_) return vb::Variant(*index_);
  if (sameText(name, "Left")) return number(left_);
  if (sameText(name, "Top")) return number(top_);
  if (sameText(name, "Width")) return number(width_);
  if (sameText(name, "Height")) return number(height_);
  if (sameText(name, "Visible")) return boolean(visible_);
  if (sameText(name, "Enabled")) return boolean(enabled_);
  if (sameText(name, "ToolTipText")) return vb::Variant(toolTip_);
  if (sameText(name, "FontName")) return vb::Variant(font_.Name);
  if (sameText(name, "FontSize")) return number(font_.Size);
  automation::raiseForCaller(vb::err::NotSupported);
}

// The common fields are filled first, then addState() adds those particular to the kind of
// control.
ControlState Control::state() const {
  ControlState s = commonState();
  addState(s);
  return s;
}

ControlState Control::commonState() const {
  ControlState s;
  s.kind = kind_;
  s.name = name_;
  if (index_) s.index = *index_;
  // The container is given by its reference, not by a pointer, and stays unset for a control
  // placed directly on the form.
  if (container_) s.container = container_->reference();
  s.left = left_;
  s.top = top_;
  s.width = width_;
  s.height = height_;
  s.visible = visible_;
  s.enabled = enabled_;
  s.text = text();
  s.toolTip = toolTip_;
  return s;
}

// Picture boxes.

void PictureBox::setBorderStyle(vb::Integer v) {
  borderStyle_ = v;
  changed();
}

void PictureBox::setAlign(forms::Align v) {
  align_ = v;
  // The form lays out its aligned controls with the new value already stored, and before it is
  // told of the change.
  parent().alignControls();
  changed();
}

void PictureBox::setAutoSize(bool v) {
  autoSize_ = v;
  contentChanged();
  changed();
}

void PictureBox::setPicture(forms::Picture v) {
  picture_ = std::move(v);
  contentChanged();
  changed();
}

// Without a picture the box keeps its size. Otherwise the borders are added to the picture's size,
// so that the client area matches it: a picture 600 twips wide in a bordered box gives a width of
// 630, and ScaleWidth() is again 600.
void PictureBox::contentChanged() {
  if (!autoSize_ || picture_.Name.empty()) return;
  resize(picture_.Width + borderWidth(), picture_.Height + borderWidth());
}

// A single border is one pixel on each side.
float PictureBox::borderWidth() const { return borderStyle_ ? 2 * TwipsPerPixel : 0; }
float PictureBox::ScaleWidth() const { return Width() - borderWidth(); }
float PictureBox::ScaleHeight() const { return Height() - borderWidth(); }

vb::Variant PictureBox::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "BorderStyle")) return vb::Variant(borderStyle_);
  if (sameText(name, "Align")) return vb::Variant(static_cast<vb::Integer>(align_));
  if (sameText(name, "AutoSize")) return boolean(autoSize_);
  // The answer is the picture's name, not the picture itself.
  if (sameText(name, "Picture")) return vb::Variant(picture_.Name);
  if (sameText(name, "ScaleWidth")) return number(ScaleWidth());
  if (sameText(name, "ScaleHeight")) return number(ScaleHeight());
  return Control::property(name);
}

// Labels.

void Label::setCaption(std::string_view v) {
  caption_ = v;
  contentChanged();
  changed();
}

void Label::setAutoSize(bool v) {
  autoSize_ = v;
  contentChanged();
  changed();
}

void Label::setBorderStyle(vb::Integer v) {
  borderStyle_ = v;
  changed();
}

void Label::setAlignment(forms::Alignment v) {
  alignment_ = v;
  changed();
}

void Label::addState(ControlState& state) const {
  state.bordered = borderStyle_ != 0;
  state.alignment = static_cast<int>(alignment_);
}

// The size is measured from the caption as displayed, which can differ from the stored one, and in
// the current font. A label that does not size itself keeps the size it was given.
void Label::contentChanged() {
  if (!autoSize_) return;
  const std::string shown = displayedCaption(caption_);
  resize(TextWidth(Font(), shown), TextHeight(Font(), shown));
}

vb::Variant Label::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "Caption")) return vb::Variant(caption_);
  if (sameText(name, "AutoSize")) return boolean(autoSize_);
  if (sameText(name, "BorderStyle")) return vb::Variant(borderStyle_);
  if (sameText(name, "Alignment")) return vb::Variant(static_cast<vb::Integer>(alignment_));
  return Control::property(name);
}

// Text boxes.

void TextBox::setText(std::string_view v) {
  *text_ = v;
  changed();
}

// A multi-line box breaks its lines at its width unless it scrolls sideways.
void TextBox::addState(ControlState& state) const {
  state.wraps = multiLine_ && scrollBars_ != forms::ScrollBars::Horizontal && scrollBars_ != forms::ScrollBars::Both;
  state.bordered = borderStyle_ != 0;
  state.alignment = static_cast<int>(alignment_);
}

void TextBox::setMultiLine(bool v) {
  multiLine_ = v;
  changed();
}

void TextBox::setScrollBars(forms::ScrollBars v) {
  scrollBars_ = v;
  changed();
}

void TextBox::setLocked(bool v) {
  locked_ = v;
  changed();
}

void TextBox::setBackColor(int32_t v) {
  backColor_ = v;
  changed();
}

void TextBox::setBorderStyle(vb::Integer v) {
  borderStyle_ = v;
  changed();
}

void TextBox::setAlignment(forms::Alignment v) {
  alignment_ = v;
  changed();
}

vb::Variant TextBox::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "Text")) return vb::Variant(*text_);
  if (sameText(name, "MultiLine")) return boolean(multiLine_);
  if (sameText(name, "ScrollBars")) return vb::Variant(static_cast<vb::Integer>(scrollBars_));
  if (sameText(name, "Locked")) return boolean(locked_);
  if (sameText(name, "BackColor")) return vb::Variant(backColor_);
  if (sameText(name, "BorderStyle")) return vb::Variant(borderStyle_);
  if (sameText(name, "Alignment")) return vb::Variant(static_cast<vb::Integer>(alignment_));
  return Control::property(name);
}

// List boxes.

void ListBox::AddItem(std::string_view item) {
  // The new entry needs no mark in untold_: it lies at or beyond toldCount_, and change() sends
  // everything from there on.
  items_.push_back({std::string(item), false});
  newIndex_ = vb::narrow<vb::Integer>(items_.size() - 1);
  changed();
}

void ListBox::Clear() {
  items_.clear();
  newIndex_ = -1;
  // Both records must be reset along with the entries, because change() uses the positions in
  // untold_ to index items_ and would otherwise reach entries that are gone.
  toldCount_ = 0;
  untold_.clear();
  changed();
}

vb::Integer ListBox::ListCount() const { return vb::narrow<vb::Integer>(items_.size()); }

vb::Integer ListBox::SelCount() const {
  return vb::narrow<vb::Integer>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i.selected; }));
}

size_t ListBox::checkedIndex(vb::Integer index) const {
  // The sign is tested before the cast, which would turn a negative index into a huge position.
  if (index < 0 || static_cast<size_t>(index) >= items_.size())
    throw vb::Error(381, "Invalid property array index", {});
  return static_cast<size_t>(index);
}

const std::string& ListBox::List(vb::Integer index) const { return items_[checkedIndex(index)].text; }

bool ListBox::Selected(vb::Integer index) const { return items_[checkedIndex(index)].selected; }

void ListBox::setSelected(vb::Integer index, bool selected) {
  const size_t i = checkedIndex(index);
  const auto select = [&](size_t at, bool value) {
    if (items_[at].selected == value) return;
    items_[at].selected = value;
    // Only entries already told are noted; a later one goes out whole, with its selection, in the
    // next change().
    if (at < toldCount_) untold_.push_back(at);
  };
  // A single-selection list first clears every entry, the chosen one included. Selecting an entry
  // that is already selected therefore notes it twice, which change() evens out. Deselecting
  // touches only the entry named.
  if (selected && multiSelect_ == 0)
    for (size_t other = 0; other < items_.size(); ++other) select(other, false);
  select(i, selected);
  changed();
}

void ListBox::setMultiSelect(vb::Integer v) {
  multiSelect_ = v;
  changed();
}

// Finds the first entry with exactly this text, upper and lower case being distinct, or returns
// -1.
vb::Integer ListBox::find(std::string_view item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == item) return static_cast<vb::Integer>(i);
  return -1;
}

vb::Variant ListBox::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "ListCount")) return vb::Variant(ListCount());
  if (sameText(name, "SelCount")) return vb::Variant(SelCount());
  if (sameText(name, "MultiSelect")) return vb::Variant(multiSelect_);
  if (sameText(name, "NewIndex")) return vb::Variant(newIndex_);
  return Control::property(name);
}

void ListBox::addState(ControlState& state) const { state.items = items_; }

// A list has no fields of its own but its entries.
ControlChange ListBox::change() const {
  ControlChange c{commonState(), items_.size(), {}};
  // Sorted and without duplicates, the altered entries come first, then the new ones. As the
  // former all lie below toldCount_, no entry is sent twice and positions rise throughout: with
  // three entries told, five present and untold_ holding 2, 0, 2, the positions sent are 0, 2, 3
  // and 4.
  std::vector<size_t> changed = untold_;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  for (size_t i : changed) c.items.push_back({i, items_[i]});
  for (size_t i = toldCount_; i < items_.size(); ++i) c.items.push_back({i, items_[i]});
  return c;
}

// Makes the present entries the baseline for the next change(). It belongs after their delivery,
// since an entry not yet passed on would be left out of later changes.
void ListBox::told() {
  toldCount_ = items_.size();
  untold_.clear();
}

// Command buttons.

void CommandButton::setCaption(std::string_view v) {
  // A button keeps its size whatever its caption, so no contentChanged() is needed here.
  caption_ = v;
  changed();
}

vb::Variant CommandButton::property(std::string_view name) const {
  using vb::sameText;
  if (sameText(name, "Caption")) return vb::Variant(caption_);
  return Control::property(name);
}

}  // namespace forms
