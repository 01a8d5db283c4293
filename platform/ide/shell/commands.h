#pragma once
// The IDE stand-in's commands, in tables by what they work on.

#include <vector>

#include "platform/ide/shell/interpreter.h"

namespace ide {

// project, components, code, nocode, lines, diff, save, quit.
std::vector<Command> projectCommands();

// menu, connect, disconnect (add_in_commands.cpp).
std::vector<Command> addInCommands();

// windows, show, click, type, select, deselect, focus, close, drag, get: the add-ins'
// windows (window_commands.cpp).
std::vector<Command> windowCommands();

// Every command of the three tables.
std::vector<Command> allCommands();

}  // namespace ide
