#pragma once
// The part of a module file the VB IDE does not show: the VERSION line, the Object lines,
// the Begin ... End block that describes a form or other designer, and the Attribute lines
// that follow it. What the IDE learns from it: the module's name, the designer's class and
// name from the Begin line, and the controls of the block.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

struct ControlEntry {
  std::string name;
  std::optional<int16_t> index;  // set for an element of a control array
};

struct ModuleHeader {
  size_t lineCount = 0;
  std::string vbName;                  // of Attribute VB_Name; empty when the file has none
  std::string objectClass;             // of the Begin line, e.g. "VB.Form"; empty without a Begin block
  std::string objectName;              // of the Begin line, e.g. "frmMain"
  std::vector<ControlEntry> controls;  // every Begin inside the block, in file order
};

// A line the IDE hides wherever it stands: a member attribute stays with the line above it.
inline bool isAttributeLine(std::string_view line) { return line.starts_with("Attribute "); }

// Reads the header from the file's lines (UTF-8). Raises Failure naming file and line for a
// block that is not closed.
ModuleHeader readModuleHeader(const std::vector<std::string_view>& lines, const std::filesystem::path& file);

}  // namespace ide
