#pragma once
// The add-in's three editable templates kept as text files in a folder, so that a team keeps
// them in its repository: module.txt (the module header), header.txt (the procedure header)
// and footer.txt (the footer).

#include <filesystem>
#include <string>

namespace run {

struct Templates {
  std::string module, header, footer;
};

// Each file's lines joined by CR LF as the add-in's text boxes hold them; the line end of the
// last line is no line of its own. Raises std::runtime_error naming the file when one is
// missing or no text (a NUL byte).
Templates readTemplates(const std::filesystem::path& folder);

// The text of one such file, its line ends LF, CR LF or CR.
std::string templateText(std::string_view fileText);

}  // namespace run
