#pragma once
// What the IDE stand-in reports when a file or a command cannot be dealt with: a message for
// the user that names what was wrong (the file and line, the component, the command).

#include <stdexcept>
#include <string>

namespace ide {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ide
