#pragma once
// Module processing and the error-routine paste: public and private routines of frmAddIn that
// take what they use of the main window as a parameter, so that they do not depend on it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/arithmetic.h"
#include "quendrilax/host/vbide.h"
#include "quendrilax/processing/left_alone.h"
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {

// What one command of the main window has learnt of the project, for every module it processes
// after: nothing but the command itself changes the project meanwhile.
struct CommandFacts {
  std::optional<bool> errorRoutineDeclared;  // whether a module of the project declares ShowError
};

// What processing uses of the main window: the IDE root object it was handed, the live
// templates and its status line; and what the command has learnt so far.
struct MainWindowParts {
  host::VBE VBInstance;
  Templates& templates;
  std::function<void(const std::string&)> Feedback;
  std::shared_ptr<CommandFacts> facts = std::make_shared<CommandFacts>();
};

// sModuleName omitted: the module of the active code pane. Where the footers inserted call
// ShowError and no module of the project declares it, the completion message says so.
void DoIt(const MainWindowParts& window, const std::optional<std::string>& sModuleName, vb::Boolean bSkipHeader,
          vb::Boolean bSkipFooter);

// Within a command over several modules, which holds one host::ReadCache open for all of them:
// reads together what DoIt and RemoveIt read first of each of the modules, so that each
// module's run waits for the IDE only to read its text and to have its edits done. A read that
// fails reads nothing ahead: each run then meets the error itself.
void ReadAhead(const MainWindowParts& window, const std::vector<std::string>& sModuleNames);

// Takes out of the module (sModuleName omitted: the active code pane's) what the current
// templates put in: the procedures' headers and footers, each pair together, and the module
// header when nothing else in the module uses a name it declares. Blocks the user edited stay.
void RemoveIt(const MainWindowParts& window, const std::optional<std::string>& sModuleName);

// What DoIt with neither flag set would leave alone in the module, and why; the module stays
// as it is and the status line shows nothing.
LeftAlone SurveyIt(const MainWindowParts& window, const std::string& sModuleName);

void PasteErrorHandler(const MainWindowParts& window);

}  // namespace quendrilax
