#pragma once
// What the IDE stand-in's commands work on: the IDE's root object with the open project,
// the code page of the project's files, the display that shows the add-ins' windows, the
// connected add-ins, and where the commands write.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/ide/addins/add_ins.h"
#include "platform/ide/display/ide_display.h"
#include "platform/ide/files/code_page.h"
#include "platform/ide/files/project.h"
#include "platform/ide/model/vbe.h"

namespace ide {

class Session {
 public:
  // Message boxes wait for a line of answersFrom, and questions are answered from it, unless
  // it is null: the user at a terminal.
  Session(CodePage codePage, std::ostream& out, std::ostream& err, std::istream* answersFrom = nullptr);

  // Raises Failure naming the file when the project cannot be opened; the one open before
  // stays open then. The entries left out of it are warned of on the error stream.
  void openProject(const std::filesystem::path& vbp);
  // Raises Failure while no project is open.
  Project& project() const;
  // Connects the add-ins of the add-in list, as the IDE does once it has started: the windows
  // of one that ended meanwhile are forgotten, and the last window shown gets the focus.
  // Starts the listed add-ins' servers ahead of connectAddIns, which connects them.
  void startAddIns() { addIns_.startListed(); }
  void connectAddIns();
  // Runs the step; at a terminal, where nothing else shows it, then tells each window that the
  // step opened (an add-in's About box at its connection).
  void announceWindowsOpenedBy(const std::function<void()>& step);

  Vbe& vbe() const { return *vbe_; }
  // The root object as an add-in is given it.
  vb::Variant vbeObject() const { return vb::Variant(vbe_); }

  IdeDisplay& display() const { return *display_; }
  // The display as the add-ins are given it.
  vb::Variant displayObject() const { return vb::Variant(display_); }
  AddIns& addIns() { return addIns_; }

  // The end: disconnects every add-in and lets go of what the add-ins left with the IDE
  // (advised sinks, windows still shown), which would keep their channels open. False when an
  // add-in's disconnection failed (it was cut off, or had ended meanwhile).
  bool shutDown();

  // Forgets the add-ins whose program has ended, the windows no program answers for any more
  // and the menu entries whose sinks went with them, and says so on the error stream. Before
  // every command and after a call that found a program gone, so that the IDE neither shows
  // what is gone nor takes an ended add-in for a connected one.
  void noticeEndedPrograms();

  // The components of the open project whose changes are not saved, in project order.
  std::vector<std::string> changedModules() const;
  // "the changes to Module1, Customer are not saved"; empty without changes.
  std::string unsavedChanges() const;
  // Before the open project is let go of: true when it may go. Without changes at once; at a
  // terminal after asking, as VB asks, whether to save the changed modules first: Yes saves
  // them (and keeps the project when one could not be written), No lets the changes go, Cancel
  // or the end of input keeps the project. Without a terminal nobody can be asked: false.
  bool settleChanges();
  bool atTerminal() const { return answersFrom_ != nullptr; }

  std::ostream& out() const { return out_; }
  std::ostream& err() const { return err_; }

  void quit() { quitting_ = true; }
  void stayOn() { quitting_ = false; }
  bool quitting() const { return quitting_; }

 private:
  CodePage codePage_;
  std::shared_ptr<Vbe> vbe_;
  std::shared_ptr<IdeDisplay> display_;
  AddIns addIns_;
  std::ostream& out_;
  std::ostream& err_;
  std::istream* answersFrom_;
  bool quitting_ = false;
};

}  // namespace ide
