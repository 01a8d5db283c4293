/*
 * Ties the root object, the add-ins and their display together for the commands.
 */
#include "platform/ide/session.h"

#include <ostream>

#include "platform/ide/failure.h"
#include "platform/ide/project_loader.h"

namespace ide {

Session::Session(CodePage codePage, std::ostream& out, std::ostream& err, std::istream* enterFrom)
    : codePage_(std::move(codePage)),
      vbe_(std::make_shared<Vbe>()),
      display_(std::make_shared<IdeDisplay>(out, enterFrom)),
      addIns_(vb::Variant(vbe_), err),
      out_(out),
      err_(err) {}

void Session::openProject(const std::filesystem::path& vbp) {
  // The project is loaded in full before open is called, so a Failure while loading leaves the Vbe
  // as it was.
  vbe_->open(std::make_shared<Project>(loadProject(vbp, codePage_)));
}

Project& Session::project() const {
  if (!vbe_->project()) throw Failure("no project is open");
  return vbe_->project()->project();
}

void Session::shutDown() {
  // Ended programs are dropped first, so that disconnectAll deals with the add-ins that are left;
  // event sources and windows go only after the add-ins were disconnected.
  noticeEndedPrograms();
  addIns_.disconnectAll();
  vbe_->releaseEventSources();
  display_->clear();
}

void Session::noticeEndedPrograms() {
  for (const std::string& addIn : addIns_.forgetEnded())
    err_ << "the add-in " << addIn << " has ended: it is no longer connected\n";
  for (const std::string& window : display_->dropUnreachable())
    err_ << "the window " << window << " is gone with its program\n";
  for (const std::string& entry : vbe_->dropEndedSinks())
    err_ << "the menu entry " << entry << " is gone with its program\n";
}

}  // namespace ide
