/*
 * Builds the messages that name a file and a line, and raises them as Failure.
 */
#include "platform/ide/base/failure.h"

#include <algorithm>

namespace ide {

std::string atLine(const std::filesystem::path& file, size_t line, const std::string& message) {
  return file.string() + " line " + std::to_string(line) + ": " + message;
}

void failAt(const std::filesystem::path& file, size_t line, const std::string& message) {
  throw Failure(atLine(file, line, message));
}

void refuseNulBytes(const std::filesystem::path& file, std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return;
  const auto line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
  failAt(file, static_cast<size_t>(line), "not a text file (it holds a NUL byte)");
}

}  // namespace ide
