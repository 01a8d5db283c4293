/*
 * Turns a line of text into a call of a command. runLine splits the line, finds the command by its
 * first word and checks the number of arguments; run then calls the command's function and turns
 * an exception into a message on the error stream. Each failure is reported here and comes back as
 * false, so the caller alone decides whether to go on.
 */
#include "platform/ide/shell/interpreter.h"

#include <algorithm>
#include <ostream>

#include "platform/automation/channel.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/shell/word_splitter.h"
#include "platform/runtime/error.h"

namespace ide {

void listCommands(const std::vector<Command>& commands, std::ostream& out) {
  size_t width = 0;
  for (const Command& command : commands) width = std::max(width, command.usage.size());
  width = std::min<size_t>(width, 32);
  for (const Command& command : commands) {
    // The summaries start two columns after the widest usage, counted as at most 32. At width 32 a
    // usage of 10 characters gets 24 spaces, and one of 40 gets just 2 and pushes its own summary
    // to the right.
    const size_t gap = command.usage.size() < width ? width - command.usage.size() + 2 : 2;
    out << command.usage << std::string(gap, ' ') << command.summary << '\n';
  }
}

Interpreter::Interpreter(Session& session, std::vector<Command> commands)
    : session_(session), commands_(std::move(commands)) {
  // The function holds this, so the interpreter must stay where it was built; the class forbids
  // copying. The table is read when help runs, so help lists itself too.
  commands_.push_back({"help", 0, 0, "help", "list the commands",
                       [this](Session&, const std::vector<std::string>&) { listCommands(commands_, session_.out()); }});
}

const Command* Interpreter::find(std::string_view name) const {
  for (const Command& command : commands_)
    if (command.name == name) return &command;
  return nullptr;
}

bool Interpreter::runLine(std::string_view line) {
  // What the add-ins sent since the last command (releases, a closed channel) is dealt with
  // first, so that objects they let go of do not linger.
  automation::serveArrivedMessages();
  std::vector<std::string> words;
  try {
    words = splitWords(line);
  } catch (const Failure& failure) {
    session_.err() << failure.what() << '\n';
    return false;
  }
  if (words.empty()) return true;
  session_.noticeEndedPrograms();
  const Command* command = find(words[0]);
  if (!command) {
    session_.err() << "unknown command: " << words[0] << " (help lists the commands)\n";
    return false;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (args.size() < command->minArgs || args.size() > command->maxArgs) {
    session_.err() << "usage: " << command->usage << '\n';
    return false;
  }
  const bool done = run(*command, args);
  // Reached after a failed command as well, since run reports exceptions and does not pass them
  // on.
  session_.display().focusShown();
  session_.out().flush();
  return done;
}

bool Interpreter::run(const Command& command, const std::vector<std::string>& args) {
  try {
    command.run(session_, args);
    return true;
  } catch (const vb::Error& error) {
    // What the command printed before it failed goes out first, so it stands ahead of the message
    // when both streams go to one place.
    session_.out().flush();
    session_.err() << command.name << ": " << error.what() << '\n';
    // The error can mean that an add-in's program has ended, so that is checked now and not only
    // at the next line.
    if (error.number() == vb::err::ServerUnavailable) session_.noticeEndedPrograms();
  } catch (const std::exception& failure) {
    session_.out().flush();
    session_.err() << command.name << ": " << failure.what() << '\n';
  }
  return false;
}

}  // namespace ide
