#pragma once
// What the IDE stand-in reports when a file or a command cannot be dealt with: a message for
// the user that names what was wrong (the file and line, the component, the command).

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ide {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// "FILE line N: message"; lines count from 1.
std::string atLine(const std::filesystem::path& file, size_t line, const std::string& message);
// Raises atLine(file, line, message).
[[noreturn]] void failAt(const std::filesystem::path& file, size_t line, const std::string& message);

// Raises for text that holds a NUL byte, naming its line; does nothing for other text.
void refuseNulBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ide
