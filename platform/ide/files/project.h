#pragma once
// A VB project as the IDE holds it while it is open: its name and its components in the
// order of the .vbp, each with the module file it was read from.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ide/files/code_page.h"
#include "platform/ide/files/module_file.h"

namespace ide {

// VBComponent.Type.
namespace component_type {
constexpr int32_t StdModule = 1;
constexpr int32_t ClassModule = 2;
constexpr int32_t MSForm = 3;  // a forms-designer form, from a Designer= entry
constexpr int32_t Form = 5;
constexpr int32_t MDIForm = 6;
constexpr int32_t PropertyPage = 7;
constexpr int32_t UserControl = 8;
}  // namespace component_type

struct Component {
  std::string name;
  int32_t type = component_type::StdModule;
  std::shared_ptr<ModuleFile> file;
};

struct Project {
  std::string name;
  std::filesystem::path path;  // the .vbp
  std::vector<Component> components;
  // Why entries of the .vbp were left out when it was opened, one message each, naming the
  // .vbp and its line.
  std::vector<std::string> leftOut;
};

}  // namespace ide
