#pragma once
// Module registerer of the registration tool: makes the add-in known to the IDE once.

#include <string_view>

namespace quendrilax::registerer {

// The program's entry, reporting: adds the add-in to the IDE's add-in list, starts the
// add-in (short name first, then long name) so that it registers its class, waits for it to
// end, names the class in its key and tells the user. Returns the exit status: 0 when every
// step was done, 1 when one failed; the error box has then shown which, and the steps after
// it were not done.
int Main();

// Re-raising: "Quendrilax.Connect=1" in section "Add-Ins32" of vbaddin.ini in the Windows
// directory.
void AddToINI();

// No trap: the error report box for the current error (vb::Err()), titled "Error".
void ShowError(std::string_view sUserMsg, std::string_view sSourceModule, std::string_view sSourceProcedure);

}  // namespace quendrilax::registerer
