/*
 * Builds the About box and sizes it around its texts. The design step places the controls with
 * provisional sizes, then Form_Load fits the two text boxes, derives the window's size and the
 * button's place from them, and finally raises the window to topmost. Errors in SetText are passed
 * up to Form_Load, which reports them, so a failure skips the rest of the load.
 */
#include "quendrilax/ui/frm_about.h"

#include <memory>

#include "platform/forms/do_events.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/support/set_top_most.h"
#include "quendrilax/ui/text_lines.h"
#include "quendrilax/ui/version.h"
#include "quendrilax/ui/window_frame.h"

namespace quendrilax {

namespace {

constexpr const char* Module = "frmAbout";

// Sums are worked out in double and narrowed once at the end, so intermediate steps add no
// single-precision rounding.
float single(double value) { return static_cast<float>(value); }

}  // namespace

const std::string& MakersNotice() {
  static const std::string text = joinLines(
      {
          "Quendrilax gives every procedure of a Visual Basic module",
          "a header and an error-handling footer from templates that",
          "you can edit, puts a module header on top of the module,",
          "and appends a standard error-report routine on request.",
          "It is made by The Quendrilax Project, a small group of",
          "programmers who write tools for the Visual Basic IDE in",
          "their spare time. If Quendrilax saves you some typing,",
          "please support its maker: tell your colleagues about it,",
          "report the faults you find, and send in the templates",
          "that work well for you, so that the next release can",
          "ship them. Letters are welcome as well.",
          "You can write to the project at this address:",
          "",
          "The Quendrilax Project",
          "1 Example Road",
          "Example City, EX 00000",
          "",
          "Please send comments and suggestions by e-mail to:",
          "quendrilax@example.org",
          "",
          "You may pass this add-in on freely, unchanged.",
          "Thank you for using Quendrilax!",
      },
      "\r\n");
  return text;
}

// The version data is read at the first call and the joined text is kept from then on.
const std::string& CopyrightNotice() {
  static const std::string text = joinLines(
      {
          ProgramVersion().LegalCopyright,
          "All rights reserved.",
      },
      "\r\n");
  return text;
}

// Created at the first call and held for the rest of the program, so callers may keep the
// reference; unloading does not destroy it.
frmAbout& AboutBox() {
  static const auto box = std::make_shared<frmAbout>();
  return *box;
}

// The button is a single control, so the index passed to the handler is ignored.
frmAbout::frmAbout() : Form("frmAbout") {
  onClick("cmd", [this](vb::Integer) { cmd_Click(); });
}

void frmAbout::design() {
  setCaption("Quendrilax Add-In");
  setBorderStyle(forms::BorderStyle::FixedDialog);
  setShowInTaskbar(false);
  setIcon({"Quendrilax", 480, 480});
  setStartUpPosition(forms::StartUpPosition::CenterOwner);
  setFont({"MS Sans Serif", 9.75f});
  setClientSize(5535, 4335);  // Form_Load sets the real size

  forms::PictureBox& icon = pic.add();
  icon.Move(120, 480, 480, 480);
  icon.setBorderStyle(0);
  icon.setAutoSize(true);
  // The lambda adds a borderless, locked box on the button-face colour, so that it reads like a
  // label.
  auto notice = [&](vb::Integer index, float l, float t, float w, float h, forms::Alignment alignment) {
    forms::TextBox& box = txt.add(index);
    box.Move(l, t, w, h);
    box.setFont({"MS Sans Serif", 8.25f});
    box.setBorderStyle(0);
    box.setMultiLine(true);
    box.setLocked(true);
    box.setBackColor(forms::vbButtonFace);
    box.setAlignment(alignment);
  };
  // Of these figures the left edges and the first box's top survive as margins. Widths, heights,
  // the second top and the smaller font are replaced at load.
  notice(0, 720, 120, 4575, 3135, forms::Alignment::LeftJustify);
  notice(1, 120, 3720, 3855, 495, forms::Alignment::Center);
  cmd.add().Move(4080, 3840, 1335, 375);
  cmd->setCaption("OK");
}

void frmAbout::Form_Load() {
  Reporting(Module, "Form_Load", [&] {
    pic->setPicture(Icon());
    // Both boxes must be fitted before the layout below, which reads their heights and widths.
    SetText(CopyrightNotice(), txt(1));
    SetText(MakersNotice(), txt(0));
    // The notice's margins (left 720, top 120) and the copyright block's left margin (120)
    // repeat around the blocks. The sums are kept as single-precision values, not rounded to
    // whole twips; the frame is measured when it is used.
    txt(1).setTop(single(2.0 * txt(0).Top() + txt(0).Height()));
    // With the notice 5,280 high, the second box starts at 2 * 120 + 5280 = 5520. With that box
    // 480 high and a frame of 375, the window becomes 5520 + 480 + 375 + 120 = 6495 high.
    setHeight(single(double{txt(1).Top()} + txt(1).Height() + frameHeight(*this) + txt(0).Top()));
    setWidth(single(2.0 * txt(0).Left() + txt(0).Width() + frameWidth(*this)));
    cmd->setTop(txt(1).Top());
    cmd->setLeft(single(double{ScaleWidth()} - txt(1).Left() - cmd->Width()));
    Refresh();
    // Pending input runs here, after the layout; an error from it is reported and leaves the
    // window not topmost.
    forms::DoEvents();
    SetTopMost(*this);
  });
}

// TextHeight and TextWidth measure in the window's font, so the box must take that font too or its
// text would not match the measured size.
void frmAbout::SetText(const std::string& sMSG, forms::TextBox& oTxt) {
  Reraising(Module, "SetText", [&] {
    oTxt.setFont(Font());
    oTxt.setHeight(TextHeight(sMSG));
    oTxt.setWidth(TextWidth(sMSG));
    oTxt.setText(sMSG);
  });
}

void frmAbout::cmd_Click() {
  Reporting(Module, "cmd_Click", [&] { Unload(); });
}

}  // namespace quendrilax
