#pragma once
// The controls a form holds: picture boxes (which hold other controls), labels, text boxes,
// list boxes and command buttons. Every property is in twips and relative to the container's
// client area, as in VB. A control belongs to its form, which creates it at load and destroys
// it at unload; every change tells the form, which tells the display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/font.h"
#include "platform/forms/window_protocol.h"
#include "platform/runtime/arithmetic.h"
#include "platform/runtime/variant.h"

namespace forms {

class Form;

// A picture: the program's icon or an image; only its name and size matter here.
struct Picture {
  std::string Name;
  float Width = 0;
  float Height = 0;
  bool operator==(const Picture&) const = default;
};

// Colours as VB writes them; a system colour is its index with the high bit set.
constexpr int32_t vbButtonFace = static_cast<int32_t>(0x8000000Fu);
constexpr int32_t vbWindowBackground = static_cast<int32_t>(0x80000005u);

enum class Alignment : int16_t { LeftJustify = 0, RightJustify = 1, Center = 2 };
enum class ScrollBars : int16_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
enum class Align : int16_t { None = 0, Top = 1, Bottom = 2 };

class Control {
 public:
  Control(Form& form, std::string kind, std::string name, std::optional<vb::Integer> index, Control* container);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  std::optional<vb::Integer> Index() const { return index_; }
  // "cmd(2)" or "lst".
  std::string reference() const;
  Control* Container() const { return container_; }
  Form& parent() const { return form_; }

  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void setLeft(float v) { Move(v, top_, width_, height_); }
  void setTop(float v) { Move(left_, v, width_, height_); }
  void setWidth(float v) { Move(left_, top_, v, height_); }
  void setHeight(float v) { Move(left_, top_, width_, v); }
  void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
            std::optional<float> height = {});

  bool Visible() const { return visible_; }
  void setVisible(bool v);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool v);
  const std::string& ToolTipText() const { return toolTip_; }
  void setToolTipText(std::string_view v);
  const forms::Font& Font() const { return font_; }
  void setFont(forms::Font font);

  // Repaints the control now rather than when the current event has ended.
  void Refresh();

  // Visible with every container, and lying at least partly inside each container's client
  // area.
  bool inSight() const;
  // The controls drawn over it that leave nothing of it in sight ("pic(2)"); empty while some
  // part shows.
  std::string coveredBy() const;
  // In sight and not covered: what the user can see and point at.
  bool reachable() const;
  // Enabled with every container: what accepts input.
  bool usable() const;

  // One property by name, as the display asks for it; raises 438 for a name it does not have.
  virtual vb::Variant property(std::string_view name) const;
  ControlState state() const;
  // What the display has not been told yet: the control's fields and, for a list, the entries
  // that changed since told() or were added.
  virtual ControlChange change() const { return {state(), {}, {}}; }
  // The display holds the control as it is now.
  virtual void told() {}
  // The caption or text the control shows.
  virtual std::string text() const { return {}; }

 protected:
  void changed();
  // The fields every control has; addState adds those of its kind.
  ControlState commonState() const;
  virtual void addState(ControlState&) const {}
  // After a change of the font or of what the control shows: a self-sizing control resizes.
  // The setter that calls it tells the window of the change, once.
  virtual void contentChanged() {}
  // Sets the size without telling the window.
  void resize(float width, float height) {
    width_ = width;
    height_ = height;
  }

 private:
  Form& form_;
  std::string kind_;
  std::string name_;
  std::optional<vb::Integer> index_;
  Control* container_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string toolTip_;
  forms::Font font_;
};

class PictureBox : public Control {
 public:
  PictureBox(Form& form, std::string name, std::optional<vb::Integer> index, Control* container)
      : Control(form, "PictureBox", std::move(name), index, container) {}

  vb::Integer BorderStyle() const { return borderStyle_; }
  void setBorderStyle(vb::Integer v);
  forms::Align Align() const { return align_; }
  // Top and bottom alignment stretch the box to the form's client width and keep it at that edge.
  void setAlign(forms::Align v);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  const forms::Picture& Picture() const { return picture_; }
  void setPicture(forms::Picture v);

  // The client area of the box, where the controls it holds lie: inside its border.
  float ScaleWidth() const;
  float ScaleHeight() const;

  vb::Variant property(std::string_view name) const override;

 protected:
  void contentChanged() override;

 private:
  // What the border takes of the box's width and of its height.
  float borderWidth() const;

  vb::Integer borderStyle_ = 1;
  forms::Align align_ = forms::Align::None;
  bool autoSize_ = false;
  forms::Picture picture_;
};

class Label : public Control {
 public:
  Label(Form& form, std::string name, std::optional<vb::Integer> index, Control* container)
      : Control(form, "Label", std::move(name), index, container) {}

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string_view v);
  // With AutoSize the label takes the size of its caption in its font.
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  vb::Integer BorderStyle() const { return borderStyle_; }
  void setBorderStyle(vb::Integer v);
  forms::Alignment Alignment() const { return alignment_; }
  void setAlignment(forms::Alignment v);

  std::string text() const override { return caption_; }
  vb::Variant property(std::string_view name) const override;

 protected:
  void addState(ControlState& state) const override;
  void contentChanged() override;

 private:
  std::string caption_;
  bool autoSize_ = false;
  vb::Integer borderStyle_ = 0;
  forms::Alignment alignment_ = forms::Alignment::LeftJustify;
};

class TextBox : public Control {
 public:
  TextBox(Form& form, std::string name, std::optional<vb::Integer> index, Control* container)
      : Control(form, "TextBox", std::move(name), index, container) {}

  const std::string& Text() const { return *text_; }
  void setText(std::string_view v);
  // The box edits this string directly, from now on, instead of a text of its own: whoever
  // owns the string sees every edit at once. The string must outlive the box.
  void bindText(std::string& text) {
    text_ = &text;
    changed();
  }

  bool MultiLine() const { return multiLine_; }
  void setMultiLine(bool v);
  void addState(ControlState& state) const override;
  forms::ScrollBars ScrollBars() const { return scrollBars_; }
  void setScrollBars(forms::ScrollBars v);
  // A locked box shows its text but does not take typing.
  bool Locked() const { return locked_; }
  void setLocked(bool v);
  int32_t BackColor() const { return backColor_; }
  void setBackColor(int32_t v);
  vb::Integer BorderStyle() const { return borderStyle_; }
  void setBorderStyle(vb::Integer v);
  forms::Alignment Alignment() const { return alignment_; }
  void setAlignment(forms::Alignment v);

  std::string text() const override { return *text_; }
  vb::Variant property(std::string_view name) const override;

 private:
  std::string ownText_;
  std::string* text_ = &ownText_;
  bool multiLine_ = false;
  forms::ScrollBars scrollBars_ = forms::ScrollBars::None;
  bool locked_ = false;
  int32_t backColor_ = vbWindowBackground;
  vb::Integer borderStyle_ = 1;
  forms::Alignment alignment_ = forms::Alignment::LeftJustify;
};

class ListBox : public Control {
 public:
  ListBox(Form& form, std::string name, std::optional<vb::Integer> index, Control* container)
      : Control(form, "ListBox", std::move(name), index, container) {}

  void AddItem(std::string_view item);
  void Clear();
  vb::Integer ListCount() const;
  // How many entries are selected.
  vb::Integer SelCount() const;
  // The index of the entry added last; -1 when there is none.
  vb::Integer NewIndex() const { return newIndex_; }
  // An index outside 0 .. ListCount - 1 raises 381.
  const std::string& List(vb::Integer index) const;
  bool Selected(vb::Integer index) const;
  void setSelected(vb::Integer index, bool selected);
  // 0 single selection, 1 simple, 2 extended multiple selection.
  vb::Integer MultiSelect() const { return multiSelect_; }
  void setMultiSelect(vb::Integer v);

  // The first entry with that text, or -1.
  vb::Integer find(std::string_view item) const;

  vb::Variant property(std::string_view name) const override;
  ControlChange change() const override;
  void told() override;

 protected:
  void addState(ControlState& state) const override;

 private:
  size_t checkedIndex(vb::Integer index) const;

  std::vector<ListItemState> items_;
  // The display holds the first toldCount_ entries as they are, but for those in untold_.
  size_t toldCount_ = 0;
  std::vector<size_t> untold_;
  vb::Integer newIndex_ = -1;
  vb::Integer multiSelect_ = 0;
};

class CommandButton : public Control {
 public:
  CommandButton(Form& form, std::string name, std::optional<vb::Integer> index, Control* container)
      : Control(form, "CommandButton", std::move(name), index, container) {}

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string_view v);

  std::string text() const override { return caption_; }
  vb::Variant property(std::string_view name) const override;

 private:
  std::string caption_;
};

}  // namespace forms
