#pragma once
// frmAbout: the dialog with the add-in's icon, the maker's notice and the copyright notice.
// It has no fixed size: at load it fits both text blocks to their texts in its own font and
// derives its size and the "OK" button's place from them.

#include <string>

#include "platform/forms/control_array.h"
#include "platform/forms/form.h"

namespace quendrilax {

class frmAbout : public forms::Form {
 public:
  frmAbout();

  // Fits oTxt to sMSG in the window's font and shows sMSG in it.
  void SetText(const std::string& sMSG, forms::TextBox& oTxt);

 protected:
  void design() override;
  void Form_Load() override;

 private:
  void cmd_Click();

  forms::SingleControl<forms::PictureBox> pic{*this, "pic"};
  forms::ControlArray<forms::TextBox> txt{*this, "txt"};
  forms::SingleControl<forms::CommandButton> cmd{*this, "cmd"};
};

// The one About box, as VB's default instance of a form: it lives until the program ends.
// Asking for it does not load it: Show does, and Unload of the unloaded box does nothing. One
// still shown when main()'s desktop ends goes with that desktop (platform/forms/desktop.h).
frmAbout& AboutBox();

// The texts it shows: 22 lines and 2 lines, joined by CR LF.
const std::string& MakersNotice();
const std::string& CopyrightNotice();

}  // namespace quendrilax
