#include "quendrilax/run/template_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace run {

namespace {

std::string readTemplate(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw std::runtime_error(file.string() + ": no such template file");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  const std::string text = bytes.str();
  if (text.find('\0') != std::string::npos)
    throw std::runtime_error(file.string() + ": not a text file (it holds a NUL byte)");
  return templateText(text);
}

}  // namespace

std::string templateText(std::string_view fileText) {
  std::string text;
  for (size_t i = 0; i < fileText.size(); ++i) {
    const char c = fileText[i];
    if (c != '\r' && c != '\n') {
      text += c;
      continue;
    }
    if (c == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') ++i;
    if (i + 1 < fileText.size()) text += "\r\n";
  }
  return text;
}

Templates readTemplates(const std::filesystem::path& folder) {
  return {readTemplate(folder / "module.txt"), readTemplate(folder / "header.txt"),
          readTemplate(folder / "footer.txt")};
}

}  // namespace run
