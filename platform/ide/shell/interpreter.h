#pragma once
// The IDE stand-in's command language: one command a line, its words split as a shell
// would, looked up in a table of commands. A command that cannot be done says why on the
// error stream.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ide/shell/session.h"

namespace ide {

struct Command {
  std::string name;
  size_t minArgs;
  size_t maxArgs;
  std::string usage;    // e.g. "code NAME"
  std::string summary;  // what it does, for help
  // Raises Failure (or a run-time error) when the command cannot be done.
  std::function<void(Session&, const std::vector<std::string>& args)> run;
};

// One line a command: its usage and what it does, in columns.
void listCommands(const std::vector<Command>& commands, std::ostream& out);

class Interpreter {
 public:
  // The commands given, and help, which lists them.
  Interpreter(Session& session, std::vector<Command> commands);
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Runs one line; false when its command could not be done. A window shown meanwhile gets
  // the focus at its end.
  bool runLine(std::string_view line);

 private:
  const Command* find(std::string_view name) const;
  bool run(const Command& command, const std::vector<std::string>& args);

  Session& session_;
  std::vector<Command> commands_;
};

}  // namespace ide
