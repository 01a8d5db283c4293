#pragma once
// The IDE stand-in's commands for projects and code windows.

#include <vector>

#include "platform/ide/interpreter.h"

namespace ide {

// project, components, code, nocode, lines, diff, save, quit.
std::vector<Command> projectCommands();

}  // namespace ide
