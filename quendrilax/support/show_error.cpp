/*
 * Composes the report of the current error and shows it in a box. ErrorReportText only reads
 * vb::Err() and builds the text, while ShowError resets the pointer first and then hands that text
 * to MsgBox. The error must therefore still stand in vb::Err() when either is called.
 */
#include "quendrilax/support/show_error.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/runtime/error.h"

namespace quendrilax {

namespace {
constexpr char CR = '\r';
}

std::string ErrorReportText(std::string_view sUserMsg, std::string_view sSourceModule,
                            std::string_view sSourceProcedure) {
  const vb::Error& err = vb::Err();
  std::string sMSG;
  // The line brings its own CR, so without a user message the From line directly follows the blank
  // one.
  if (!sUserMsg.empty()) sMSG.append("Message: ").append(sUserMsg) += CR;

  std::string text;
  text.append("Error: ").append(std::to_string(err.number())) += CR;
  text.append("Description: ").append(err.description()) += CR;
  text.append("Source: ").append(err.source()) += CR;
  text += CR;
  text.append(sMSG);
  text.append("From: ").append(sSourceModule).append(".").append(sSourceProcedure);
  return text;
}

void ShowError(std::string_view sUserMsg, std::string_view sSourceModule, std::string_view sSourceProcedure) {
  // An hourglass left up by a command must not stand behind the box.
  if (forms::screen().MousePointer() != forms::vbDefault) forms::screen().setMousePointer(forms::vbDefault);
  forms::MsgBox(ErrorReportText(sUserMsg, sSourceModule, sSourceProcedure), forms::vbExclamation, "Error");
}

}  // namespace quendrilax
