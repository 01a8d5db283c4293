/*
 * Appends the error handler template to the module in the active code window and reports the
 * outcome through the window's feedback; without such a window it only reports that.
 */
#include "quendrilax/processing/module_processing.h"

#include "quendrilax/host/read_cache.h"
#include "quendrilax/processing/scanner.h"
#include "quendrilax/support/error_kinds.h"

namespace quendrilax {

void PasteErrorHandler(const MainWindowParts& window) {
  Reraising("frmAddIn", "PasteErrorHandler", [&] {
    const host::ReadCache cache;
    const host::CodePane pane = window.VBInstance.ActiveCodePane();
    if (pane.isNothing()) return window.Feedback("No active code window.");
    const host::CodeModule oModule = pane.CodeModule();
    const vb::Long n = oModule.CountOfLines();
    oModule.InsertLines(vb::add<vb::Long>(n, 1), MyTrim(window.templates.txt(Templates::ErrorHandler)));
    window.Feedback("Error Handler Inserted.");
  });
}

}  // namespace quendrilax
