#pragma once
// frmAddIn: the add-in's working window. The three templates and the error routine in their
// text boxes (which edit the template holder directly), the module list, the button bar and
// the status line; the options pane decides its size and what the main command processes.

#include <functional>
#include <optional>
#include <string>

#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/module_processing.h"
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {

class frmAddIn : public forms::Form {
 public:
  frmAddIn();

  // Handed over by the connection object before every show.
  host::VBE VBInstance;
  vb::Variant Connect;  // E&xit calls its Hide

  // Shows sText on the status line, at once; an equal text changes nothing.
  void Feedback(const std::string& sText);

  // The live templates, as the boxes show them.
  const Templates& templates() const { return templates_; }

 protected:
  void design() override;
  void Form_Load() override;
  void Form_Unload(vb::Integer& Cancel) override;
  void Form_Resize() override;
  void Form_GotFocus() override;

 private:
  void cmd_Click(vb::Integer Index);
  void runCommand(vb::Integer Index);
  void forEachSelectedModule(const MainWindowParts& parts, const std::function<void(const std::string&)>& command);
  MainWindowParts processingParts();
  void setPanesEnabled(bool enabled);
  // The options pane (options_pane.cpp): omitted toggles.
  void ShowOptions(std::optional<vb::Boolean> bShow = std::nullopt);

  forms::ControlArray<forms::PictureBox> pic{*this, "pic"};
  forms::ControlArray<forms::CommandButton> cmd{*this, "cmd"};
  forms::ControlArray<forms::TextBox> txt{*this, "txt"};
  forms::ControlArray<forms::Label> lbl{*this, "lbl"};
  forms::SingleControl<forms::ListBox> lst{*this, "lst"};

  Templates templates_;
  vb::Boolean mbOptionsShown = vb::False;
  vb::Boolean mbResizing = vb::False;
};

// The usage text of lbl(4): eight lines joined by single CRs.
const std::string& UsageText();

}  // namespace quendrilax
