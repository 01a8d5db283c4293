/*
 * Lays out the add-in's window and turns presses of its buttons into runs of the module
 * processing. A press goes through cmd_Click, which disables the panes and shows the hourglass
 * around runCommand; the processing functions get the bundle from processingParts and report back
 * through Feedback. The text boxes are bound to templates_, so commands work with the texts as
 * edited; Form_Load fills them from the settings and Form_Unload stores them. The handlers here
 * run inside Reporting, which ends an error with a message box, while Feedback passes its errors
 * on to the caller.
 */
#include "quendrilax/ui/frm_add_in.h"

#include "platform/automation/call.h"
#include "platform/forms/screen.h"
#include "platform/win32/app.h"
#include "quendrilax/host/read_cache.h"
#include "quendrilax/processing/module_processing.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/support/set_top_most.h"
#include "quendrilax/ui/frm_about.h"
#include "quendrilax/ui/text_lines.h"

namespace quendrilax {

namespace {

constexpr const char* Module = "frmAddIn";

}  // namespace

const std::string& UsageText() {
  // Built on the first call and then shared, so the returned reference stays valid after the call.
  static const std::string text = joinLines(
      {
          "Usage:",
          "This application will add standard headers and",
          "footers to selected modules.",
          "The options button controls the behavior.",
          "If the options are shown then Modules selected",
          "in the Modules list box are modified.  If the",
          "options are not show then only the current module",
          "is modified. ",
      },
      "\r");
  return text;
}

frmAddIn::frmAddIn() : Form("frmAddIn") {
  // The buttons form one control array, so a single handler serves them and Index tells which was
  // pressed.
  onClick("cmd", [this](vb::Integer Index) { cmd_Click(Index); });
}

void frmAddIn::design() {
  using forms::Align;
  using forms::ScrollBars;
  setBorderStyle(forms::BorderStyle::SizableToolWindow);
  setShowInTaskbar(false);
  setIcon({"Quendrilax", 480, 480});
  setStartUpPosition(forms::StartUpPosition::CenterScreen);
  setCaption("Quendrilax");
  setClientSize(9480, 6285);

  // The boxes are the templates: a load starts them from the default texts.
  templates_ = Templates();
  // Returns the label so that a caller can go on setting it, as the status line and the two
  // auto-sized labels do.
  auto label = [&](vb::Integer index, forms::Control* container, float l, float t, float w, float h,
                   std::string_view caption) -> forms::Label& {
    forms::Label& it = lbl.add(index, container);
    it.Move(l, t, w, h);
    it.setCaption(caption);
    return it;
  };
  auto textBox = [&](vb::Integer index, forms::Control* container, float l, float t, float w, float h,
                     ScrollBars bars) {
    forms::TextBox& it = txt.add(index, container);
    it.Move(l, t, w, h);
    it.setMultiLine(true);
    it.setScrollBars(bars);
    // One index names both the box and its template, so txt(i) edits templates_.txt(i) and the
    // control numbers must follow the Templates constants.
    it.bindText(templates_.txt(index));
  };
  auto button = [&](vb::Integer index, forms::Control* container, float l, float t, float w, float h,
                    std::string_view caption) {
    forms::CommandButton& it = cmd.add(index, container);
    it.Move(l, t, w, h);
    it.setCaption(caption);
  };

  forms::PictureBox& options = pic.add(1);
  options.Move(0, 0, 8040, 4155);
  options.setBorderStyle(0);
  label(5, &options, 120, 120, 3135, 255, "Mo&dule Header");
  textBox(Templates::Module, &options, 120, 360, 5775, 615, ScrollBars::Vertical);
  label(0, &options, 120, 1080, 3135, 255, "Hea&der");
  textBox(Templates::Header, &options, 120, 1320, 5775, 1095, ScrollBars::Vertical);
  label(1, &options, 120, 2520, 3135, 255, "Foo&ter");
  textBox(Templates::Footer, &options, 120, 2760, 5775, 1335, ScrollBars::Vertical);
  label(3, &options, 6000, 120, 1815, 255, "&Modules");
  // The list leaves room below it for "Re&move", as the error-routine pane has "&Paste" above
  // its own switch.
  lst.add(&options).Move(6000, 360, 1815, 2775);
  lst->setMultiSelect(2);  // extended multiple selection
  button(9, &options, 6000, 3240, 1815, 375, "Re&move");
  button(6, &options, 6000, 3720, 1815, 375, "&Error Handler");

  forms::PictureBox& bar = pic.add(0);
  // 5310 + 975 = 6285, the design's client height, so the bar starts where the bottom alignment
  // keeps it.
  bar.Move(0, 5310, 9480, 975);
  bar.setAlign(Align::Bottom);
  button(2, &bar, 120, 120, 1215, 375, "&Quendrilax");
  button(3, &bar, 1440, 120, 1215, 375, "E&xit");
  button(4, &bar, 2760, 120, 1215, 375, "&Options >>");
  button(0, &bar, 4080, 120, 1215, 375, "&Header");
  button(1, &bar, 5400, 120, 1215, 375, "&Footer");
  button(8, &bar, 6720, 120, 1215, 375, "&About");
  forms::Label& status = label(6, &bar, 120, 600, 7695, 255, "");
  status.setBorderStyle(1);
  status.setAlignment(forms::Alignment::Center);

  forms::PictureBox& errorRoutine = pic.add(2);
  // Only a design position: Form_Load moves this pane onto pic(1), whose place it shares.
  errorRoutine.Move(5760, 2640, 7815, 4215);
  errorRoutine.setBorderStyle(0);
  label(7, &errorRoutine, 120, 120, 3135, 255, "&Error Handler");
  textBox(Templates::ErrorHandler, &errorRoutine, 120, 360, 5775, 3735, ScrollBars::Both);
  button(5, &errorRoutine, 6000, 3240, 1815, 375, "&Paste");
  button(7, &errorRoutine, 6000, 3720, 1815, 375, "Hea&ders && Footers");

  // No container: the label lies on the form itself. Being auto-sized, it grows when Form_Load
  // gives it the full text.
  label(4, nullptr, 4320, 4200, 510, 195, "Usage:").setAutoSize(true);
  label(2, nullptr, 120, 4200, 585, 195, "Legend:").setAutoSize(true);
}

void frmAddIn::Form_Load() {
  Reporting(Module, "Form_Load", [&] {
    pic(2).Move(pic(1).Left(), pic(1).Top());
    pic(2).setVisible(false);
    lbl(2).setCaption(LegendText());
    lbl(4).setCaption(UsageText());
    ShowOptions(vb::False);
    // vb::True reads the stored texts into templates_. If that fails, the steps below are skipped:
    // the window is laid out and labelled, but is not topmost, shows no version and has an empty
    // status line.
    Settings(vb::True, templates_);
    SetTopMost(*this);
    const win32::VersionInfo& version = win32::App::Version();
    setCaption(version.ProductName + "  Version " + std::to_string(version.Major) + "." +
               std::to_string(version.Minor) + "." + std::to_string(version.Revision));
    Feedback(version.LegalCopyright);
  });
}

void frmAddIn::Form_Unload(vb::Integer& /*Cancel*/) {
  // vb::False stores the texts. Cancel stays untouched, so a failed save is reported and the
  // window still closes.
  Reporting(Module, "Form_Unload", [&] { Settings(vb::False, templates_); });
}

// With no project open there is nothing to list: an ordinary state of the IDE, not an error.
void frmAddIn::Form_GotFocus() {
  Reporting(Module, "Form_GotFocus", [&] {
    // Cleared before the project is looked at, so that without a project the list ends up empty
    // and keeps no old names.
    lst->Clear();
    const host::VBProject project = VBInstance.ActiveVBProject();
    if (project.isNothing()) return;
    for (const std::string& name : project.VBComponents().Names()) {
      lst->AddItem(name);
      // NewIndex is the place of the entry just added. Selecting each one means that every focus
      // discards the user's earlier deselections.
      lst->setSelected(lst->NewIndex(), true);
    }
  });
}

void frmAddIn::Feedback(const std::string& sText) {
  Reraising(Module, "Feedback", [&] {
    forms::Label& status = lbl(6);
    if (sText == status.Caption()) return;
    status.setCaption(sText);
    status.setToolTipText(sText);
    // Commands run inside the click handler, so without this the text would not be painted until
    // the command had ended.
    status.Refresh();
  });
}

// Commands.

MainWindowParts frmAddIn::processingParts() {
  // The callback holds this, so the bundle must not be used after the form is gone.
  return {VBInstance, templates_, [this](const std::string& sText) { Feedback(sText); }};
}

void frmAddIn::setPanesEnabled(bool enabled) {
  // Disabling the three containers puts every button out of reach, so no second command can start
  // during the first.
  for (vb::Integer pane = 0; pane <= 2; ++pane) pic(pane).setEnabled(enabled);
}

void frmAddIn::cmd_Click(vb::Integer Index) {
  const bool completed = Reporting(Module, "cmd_Click", [&] {
    setPanesEnabled(false);
    forms::screen().setMousePointer(forms::vbHourglass);
    runCommand(Index);
  });
  // A failed command ends its busy state as a successful one does.
  if (!completed) mbResizing = vb::False;
  forms::screen().setMousePointer(forms::vbDefault);
  setPanesEnabled(true);
}

void frmAddIn::runCommand(vb::Integer Index) {
  const MainWindowParts parts = processingParts();
  switch (Index) {
    case 0:
      // The last two flags leave out headers and footers respectively: this call writes no
      // footers, case 1 no headers, case 2 leaves out neither. std::nullopt means the active
      // module.
      DoIt(parts, std::nullopt, vb::False, vb::True);
      break;
    case 1:
      DoIt(parts, std::nullopt, vb::True, vb::False);
      break;
    case 2:
      // The list counts only while the options pane shows it; with the pane hidden its selection
      // is ignored and the active module is processed.
      if (mbOptionsShown)
        forEachSelectedModule(parts,
                              [&](const std::string& sModuleName) { DoIt(parts, sModuleName, vb::False, vb::False); });
      else
        DoIt(parts, std::nullopt, vb::False, vb::False);
      break;
    case 3:
      // Called by name, since Connect is a Variant; the connection object decides what hiding
      // involves.
      automation::call(Connect, "Hide");
      break;
    case 4:
      if (mbResizing) break;
      // Marks the size change made by ShowOptions as the form's own. If ShowOptions raises, the
      // reset below is skipped and cmd_Click clears the flag instead.
      mbResizing = vb::True;
      ShowOptions();
      mbResizing = vb::False;
      break;
    case 5:
      PasteErrorHandler(parts);
      break;
    case 6:
      pic(1).setVisible(false);
      pic(2).setVisible(true);
      break;
    case 7:
      pic(1).setVisible(true);
      pic(2).setVisible(false);
      break;
    case 8:
      AboutBox().Show();
      break;
    case 9:
      if (mbOptionsShown)
        forEachSelectedModule(parts, [&](const std::string& sModuleName) { RemoveIt(parts, sModuleName); });
      else
        RemoveIt(parts, std::nullopt);
      break;
    default:
      break;
  }
}

// Every selected entry in list order; an entry is deselected once it is done, so that after a
// failure the failing entry and those after it are still selected.
// The command reads through one cache, and what it reads first of each module is read for all
// of them together.
void frmAddIn::forEachSelectedModule(const MainWindowParts& parts,
                                     const std::function<void(const std::string&)>& command) {
  const host::ReadCache cache;
  const vb::Integer count = lst->ListCount();
  std::vector<std::string> selected;
  // An empty list gives an upper bound of -1 and no pass; five entries give 0 to 4.
  for (vb::Integer i = 0; i <= vb::sub<vb::Integer>(count, 1); ++i)
    if (lst->Selected(i)) selected.push_back(lst->List(i));
  // Needs the whole selection at once, hence the separate loop above; the loop below goes by index
  // again because it has to deselect each entry.
  ReadAhead(parts, selected);
  for (vb::Integer i = 0; i <= vb::sub<vb::Integer>(count, 1); ++i) {
    if (!lst->Selected(i)) continue;
    command(lst->List(i));
    lst->setSelected(i, false);
  }
}

}  // namespace quendrilax
