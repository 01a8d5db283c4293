#pragma once
// A form: a window with its controls, in VB's model. A program derives its window from Form,
// creates the controls in design() (which runs at every load, as VB re-creates a window from
// its design), and handles the events by overriding Form_Load, Form_Unload, Form_Resize and
// Form_GotFocus and by giving each control array one click handler.
//
// For the display the form is a late-bound object (window_protocol.h): it tells the display
// when it is shown, changed, hidden or unloaded, and takes the user's input from it. Input
// arrives only between events: while an event of the window runs, the window is busy and
// refuses input.
//
// A form must be owned by a std::shared_ptr: it hands itself to the display.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/forms/border_style.h"
#include "platform/forms/controls.h"
#include "platform/forms/font.h"
#include "platform/forms/window_protocol.h"

namespace forms {

class Desktop;

enum class StartUpPosition : int16_t { Manual = 0, CenterOwner = 1, CenterScreen = 2 };

class Form : public automation::Dispatch<Form> {
 public:
  static const automation::MemberTable<Form>& members();

  explicit Form(std::string name);
  ~Form() override;

  const std::string& Name() const { return name_; }

  // VB's Load, Show (modeless), Hide and Unload. Show loads a form that is not loaded, and
  // brings a shown one to the front again; Unload returns false when Form_Unload cancelled it.
  // Unloading destroys the controls.
  void Load();
  void Show();
  void Hide();
  bool Unload();
  bool loaded() const { return loaded_; }
  bool Visible() const { return visible_; }

  const std::string& Caption() const { return props_.caption; }
  void setCaption(std::string_view caption);
  forms::BorderStyle BorderStyle() const { return props_.borderStyle; }
  void setBorderStyle(forms::BorderStyle style);
  const Picture& Icon() const { return props_.icon; }
  void setIcon(Picture icon);
  bool ShowInTaskbar() const { return props_.showInTaskbar; }
  void setShowInTaskbar(bool v);
  const forms::Font& Font() const { return props_.font; }
  void setFont(forms::Font font);
  forms::StartUpPosition StartUpPosition() const { return props_.startUpPosition; }
  void setStartUpPosition(forms::StartUpPosition v);

  // Outer size and place, and the client area inside the frame.
  float Left() const { return props_.left; }
  float Top() const { return props_.top; }
  float Width() const { return props_.width; }
  float Height() const { return props_.height; }
  float ScaleWidth() const;
  float ScaleHeight() const;
  void setLeft(float v) { Move(v, props_.top, props_.width, props_.height); }
  void setTop(float v) { Move(props_.left, v, props_.width, props_.height); }
  void setWidth(float v) { Move(props_.left, props_.top, v, props_.height); }
  void setHeight(float v) { Move(props_.left, props_.top, props_.width, v); }
  // Place and size in one step; a shown window whose size changes gets its Resize event. A size
  // below the frame's is taken as the frame's.
  void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
            std::optional<float> height = {});
  // The outer size that gives this client size with the current border style (a form file's
  // ClientWidth and ClientHeight).
  void setClientSize(float width, float height) {
    const FrameSize frame = frameSize(props_.borderStyle);
    Move(props_.left, props_.top, width + frame.width, height + frame.height);
  }

  // The size of text in the window's font.
  float TextWidth(std::string_view text) const { return forms::TextWidth(props_.font, text); }
  float TextHeight(std::string_view text) const { return forms::TextHeight(props_.font, text); }

  // Repaints now rather than when the current event has ended.
  void Refresh();

  // The window's handle while it is loaded (0 otherwise), and the loaded window of a handle on
  // the current desktop.
  int32_t hWnd() const { return hWnd_; }
  static Form* fromHandle(int32_t hWnd);
  bool topMost() const { return props_.topMost; }
  void setTopMost(bool v);

  // Busy: one of its events is running.
  bool busy() const { return eventDepth_ > 0; }

  WindowState state() const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // The control of a reference as the display names it (window_protocol.h); raises 5 naming
  // the reference when there is no such control or it is ambiguous.
  Control& control(std::string_view reference) const;

  // Input from the display: an empty result when taken, else why it was ignored.
  std::string Click(std::string_view reference);
  std::string Type(std::string_view reference, std::string_view text);
  std::string Select(std::string_view reference, std::string_view item, bool selected = true);
  std::string Focus();
  std::string Close();
  std::string DragFrame(float width, float height);
  std::string DragCaption(float left, float top);
  vb::Variant Property(std::string_view reference, std::string_view name) const;

  // Called by the controls.
  Control* find(std::string_view name, std::optional<vb::Integer> index) const;
  template <class C>
  C& add(std::string name, std::optional<vb::Integer> index, Control* container);
  void changed();
  void changed(Control& control);
  void alignControls();

 protected:
  // Creates the controls and sets the design-time properties. Runs at every load.
  virtual void design() {}
  virtual void Form_Load() {}
  virtual void Form_Unload(vb::Integer& /*Cancel*/) {}
  virtual void Form_Resize() {}
  virtual void Form_GotFocus() {}

  // The click handler of a control array (called with the element's index) or of a single
  // control (called with 0).
  void onClick(std::string controlName, std::function<void(vb::Integer)> handler);

 private:
  friend class Desktop;

  struct Properties {
    std::string caption;
    float left = 0, top = 0, width = 4800, height = 3600;
    forms::BorderStyle borderStyle = forms::BorderStyle::Sizable;
    Picture icon;
    bool showInTaskbar = true;
    forms::Font font;
    forms::StartUpPosition startUpPosition = forms::StartUpPosition::Manual;
    bool topMost = false;
  };

  vb::Variant self();
  // The window's own fields, without its controls.
  WindowState fields() const;
  // The whole description, or the changes when the display holds the window as last told.
  std::string notice(std::string_view member, const vb::Variant& display);
  void notify(std::string_view member);
  void flush();
  // Runs an event handler; the window is busy meanwhile, and the display hears of the
  // changes once, when the outermost event has ended.
  void runEvent(const std::function<void()>& handler);
  void acceptInput() const;
  void addControl(std::unique_ptr<Control> control);
  void centreOnScreen();
  void forgetControls();
  // The desktop the window was loaded on has ended, and the window with it.
  void desktopEnded();

  std::string name_;
  Properties props_;
  std::vector<std::unique_ptr<Control>> controls_;
  // The display that was last told the window, and the controls that changed since.
  std::weak_ptr<automation::Object> toldDisplay_;
  std::vector<Control*> untold_;
  std::vector<std::pair<std::string, std::function<void(vb::Integer)>>> clickHandlers_;
  bool loaded_ = false;
  bool visible_ = false;
  bool shownSinceLoad_ = false;
  bool placedSinceLoad_ = false;
  bool dirty_ = false;
  int eventDepth_ = 0;
  int32_t hWnd_ = 0;
  Desktop* desktop_ = nullptr;  // the one it is loaded on
};

template <class C>
C& Form::add(std::string name, std::optional<vb::Integer> index, Control* container) {
  auto control = std::make_unique<C>(*this, std::move(name), index, container);
  C& added = *control;
  addControl(std::move(control));
  return added;
}

}  // namespace forms
