#pragma once
// Module AddIn: the error report box, the only place where an error reaches the user.

#include <string>
#include <string_view>

namespace quendrilax {

// The box's text for the current error (vb::Err()).
std::string ErrorReportText(std::string_view sUserMsg, std::string_view sSourceModule,
                            std::string_view sSourceProcedure);

// Resets the mouse pointer and shows the report of vb::Err() in a modal box (style 48, "Error").
void ShowError(std::string_view sUserMsg, std::string_view sSourceModule, std::string_view sSourceProcedure);

}  // namespace quendrilax
