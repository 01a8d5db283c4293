/*
 * Turns the menu, connect and disconnect commands into calls on the session's Vbe and add-ins. The
 * handlers index args unchecked and rely on the least and most word counts in the table.
 */
#include "platform/ide/base/failure.h"
#include "platform/ide/shell/commands.h"

namespace ide {

namespace {

using Words = std::vector<std::string>;

void menu(Session& session, const Words& args) { session.vbe().pickMenuEntry(args[0], args[1]); }

void connect(Session& session, const Words& args) {
  if (args.size() == 2 && args[1] != "external") throw Failure("usage: connect PROGID [external]");
  const ConnectMode mode = args.size() == 2 ? ConnectMode::External : ConnectMode::AfterStartup;
  // The connecting runs inside announceWindowsOpenedBy, so that windows the add-in opens while it
  // connects are covered by it.
  session.announceWindowsOpenedBy([&] { session.addIns().connect(args[0], mode); });
}

void disconnect(Session& session, const Words& args) { session.addIns().disconnect(args[0], RemoveMode::UserClosed); }

}  // namespace

std::vector<Command> addInCommands() {
  return {
      {"menu", 2, 2, "menu BAR CAPTION", "pick a menu entry, e.g. menu Add-Ins Quendrilax", menu},
      {"connect", 1, 2, "connect PROGID [external]", "connect an add-in, or connect it as another program would",
       connect},
      {"disconnect", 1, 1, "disconnect PROGID", "disconnect an add-in", disconnect},
  };
}

}  // namespace ide
