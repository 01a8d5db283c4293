/*
 * Runs one command line: splits it into words, looks the first up in commands_, checks the number
 * of the others and calls the command with the session. Failures are written to session_.err() and
 * turned into false, so the caller can go on with another line.
 */
#include "platform/ide/interpreter.h"

#include <ostream>

#include "platform/ide/failure.h"
#include "platform/ide/word_splitter.h"
#include "platform/runtime/error.h"

namespace ide {

Interpreter::Interpreter(Session& session, std::vector<Command> commands)
    : session_(session), commands_(std::move(commands)) {}

// Names match exactly, case included.
const Command* Interpreter::find(std::string_view name) const {
  for (const Command& command : commands_)
    if (command.name == name) return &command;
  return nullptr;
}

bool Interpreter::runLine(std::string_view line) {
  std::vector<std::string> words;
  try {
    words = splitWords(line);
  } catch (const Failure& failure) {
    session_.err() << failure.what() << '\n';
    return false;
  }
  // A line without words counts as a success.
  if (words.empty()) return true;
  const Command* command = find(words[0]);
  if (!command) {
    session_.err() << "unknown command: " << words[0] << '\n';
    return false;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  if (args.size() < command->minArgs || args.size() > command->maxArgs) {
    session_.err() << "usage: " << command->usage << '\n';
    return false;
  }
  try {
    command->run(session_, args);
    session_.out().flush();
    return true;
  } catch (const vb::Error& error) {
    session_.err() << command->name << ": " << error.what() << '\n';
  } catch (const std::exception& failure) {
    session_.err() << command->name << ": " << failure.what() << '\n';
  }
  // What the command wrote before it failed is flushed too.
  session_.out().flush();
  return false;
}

}  // namespace ide
