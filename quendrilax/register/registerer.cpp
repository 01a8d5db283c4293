/*
 * Carries out the registration as one chain of steps under a single trap, so the first step that
 * raises ends the run and becomes an error box and exit status 1. The order matters: the add-in's
 * own run is what creates the class key, and the Startup::SetKeyValue call after it only opens a
 * key that exists. Nothing is undone on failure, so the line in vbaddin.ini stays when a later
 * step fails.
 */
#include "quendrilax/register/registerer.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/runtime/on_error.h"
#include "platform/win32/app.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_error.h"
#include "quendrilax/register/register_errors.h"
#include "quendrilax/register/startup.h"

namespace quendrilax::registerer {

namespace {

// The add-in registers itself and exits; a program that takes longer has failed.
constexpr std::chrono::seconds kRegistrationTime{10};

// No trap. Starts the add-in, by its short name or else by its long name, and waits for it
// to end. The second start's error goes up as it is.
void StartAddIn() {
  const std::string folder = win32::App::Path();
  int32_t processId = 0;
  try {
    // Only an error from the start itself leads to the long name. Once a process has started, a
    // bad exit status does not cause a second try.
    processId = win32::Shell(folder + "\\quendr~1.exe", win32::vbMinimizedFocus);
  } catch (const vb::Error&) {
    processId = win32::Shell(folder + "\\Quendrilax.exe", win32::vbMinimizedFocus);
  }
  const std::optional<int> status = win32::waitForExit(processId, kRegistrationTime);
  // No value means the time ran out, which is kept apart from a program that ended with status 0.
  if (!status)
    vb::raise(errAddInNotRegistered,
              "Quendrilax did not finish registering within " + std::to_string(kRegistrationTime.count()) + " seconds",
              {});
  if (*status != 0)
    vb::raise(errAddInNotRegistered,
              "Quendrilax ended with exit status " + std::to_string(*status) + " while registering", {});
}

}  // namespace

int Main() {
  const bool done =
      vb::reporting([] { ShowError("", "registerer", "Main"); },
                    [] {
                      AddToINI();
                      StartAddIn();
                      Startup::SetKeyValue("Quendrilax.Connect", "", vb::Variant("Quendrilax"), win32::REG_SZ,
                                           win32::HKEY_CLASSES_ROOT);
                      forms::MsgBox("Quendrilax has been registered in VB.  It will appear next time you start VB.",
                                    forms::vbOKOnly, win32::App::Title());
                    });
  return done ? 0 : 1;
}

void AddToINI() {
  vb::reraising("registerer", "AddToINI", [] {
    if (win32::WritePrivateProfileStringA("Add-Ins32", "Quendrilax.Connect", "1", "vbaddin.ini") != 0) return;
    // Read straight after the failed call, because a later API call may replace the thread's last
    // error.
    const int32_t code = win32::GetLastError();
    vb::raise(errAddInListNotWritten,
              "Cannot write Quendrilax.Connect=1 into section Add-Ins32 of vbaddin.ini (" +
                  win32::windowsErrorText(code) + ")",
              {});
  });
}

void ShowError(std::string_view sUserMsg, std::string_view sSourceModule, std::string_view sSourceProcedure) {
  if (forms::screen().MousePointer() != forms::vbDefault) forms::screen().setMousePointer(forms::vbDefault);
  // Stays empty without a user message, so that the whole line is left out. With "M" the text ends
  // in a blank line, "Message: M" and "From: registerer.Main".
  std::string sMSG;
  if (!sUserMsg.empty()) sMSG.append("Message: ").append(sUserMsg).append("\r");
  const vb::Error& e = vb::Err();
  std::string text = "Error: " + std::to_string(e.number()) + "\r";
  text.append("Description: ").append(e.description()).append("\r");
  text.append("Source: ").append(e.source()).append("\r\r");
  text.append(sMSG).append("From: ").append(sSourceModule).append(".").append(sSourceProcedure);
  forms::MsgBox(text, forms::vbExclamation | forms::vbOKOnly, "Error");
}

}  // namespace quendrilax::registerer
