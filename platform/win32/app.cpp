/*
 * Keeps the program's title and version in the current Machine and works out its folder from the
 * running executable. Title and Version give what init stored, while Path does not depend on init.
 */
#include "platform/win32/app.h"

#include <filesystem>

#include "platform/runtime/error.h"
#include "platform/win32/machine.h"
#include "platform/win32/windows_path.h"

namespace win32 {

namespace {

Machine::AppFacts& state() { return Machine::current().app(); }

}  // namespace

void App::init(std::string title, VersionInfo version) {
  // Must come before the next statement, which moves title away.
  vb::setProjectName(title);
  state() = {std::move(title), std::move(version)};
}

const std::string& App::Title() { return state().title; }

std::filesystem::path thisExecutable() { return std::filesystem::read_symlink("/proc/self/exe"); }

std::string App::Path() {
  try {
    return windowsPathOf(thisExecutable().parent_path());
  } catch (const std::filesystem::filesystem_error&) {
    // Where the /proc link cannot be read, the current folder stands in.
    return windowsPathOf(std::filesystem::current_path());
  }
}

const VersionInfo& App::Version() { return state().version; }

}  // namespace win32
