// frmAddIn's two sizes: the narrow strip with the options pane hidden, and the full window
// with the templates, the module list and the whole button bar. The window's size always
// follows from its own controls and frame; it is centred on the screen at every re-layout.

#include <algorithm>

#include "platform/forms/screen.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/ui/frm_add_in.h"
#include "quendrilax/ui/window_frame.h"

namespace quendrilax {

void frmAddIn::ShowOptions(std::optional<vb::Boolean> bShow) {
  Reraising("frmAddIn", "ShowOptions", [&] {
    const vb::Boolean show = bShow.value_or(static_cast<vb::Boolean>(~mbOptionsShown));
    vb::Long H = 0, W = 0;
    if (show) {
      H = vb::round<vb::Long>(double{lbl(0).Top()} + lbl(2).Top() + lbl(2).Height() + pic(0).Height() +
                              frameHeight(*this));
      W = vb::round<vb::Long>(2.0 * lbl(0).Left() + lst->Left() + lst->Width() + frameWidth(*this));
      cmd(4).setCaption("<< &Options");
    } else {
      H = vb::round<vb::Long>(double{pic(0).Height()} + frameHeight(*this));
      W = vb::round<vb::Long>(double{cmd(2).Left()} + cmd(4).Left() + cmd(3).Width() + frameWidth(*this));
      cmd(4).setCaption("&Options >>");
    }
    // Integer division: the quotient is truncated toward zero, also for a negative difference.
    // A window taller than the screen keeps its caption bar on it, where it can be dragged.
    const vb::Long T = std::max<vb::Long>(0, vb::round<vb::Long>(double{forms::screen().Height()} - H) / 2);
    const vb::Long L = vb::round<vb::Long>(double{forms::screen().Width()} - W) / 2;
    Move(static_cast<float>(L), static_cast<float>(T), static_cast<float>(W), static_cast<float>(H));
    pic(1).setVisible(show != vb::False);
    // The error-routine pane goes with the options: left shown, it would cover the button bar.
    if (!show) pic(2).setVisible(false);
    lbl(6).setWidth(pic(0).Width() - 2 * lbl(6).Left());
    mbOptionsShown = show;
  });
}

void frmAddIn::Form_Resize() {
  const bool completed = Reporting("frmAddIn", "Form_Resize", [&] {
    if (mbResizing) return;
    mbResizing = vb::True;
    ShowOptions(mbOptionsShown);
    mbResizing = vb::False;
  });
  if (!completed) mbResizing = vb::False;
}

}  // namespace quendrilax
