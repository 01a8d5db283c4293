#pragma once
// VB's App object: the running program's title, folder and version information.

#include <filesystem>
#include <string>

namespace win32 {

struct VersionInfo {
  std::string ProductName;
  int Major = 0;
  int Minor = 0;
  int Revision = 0;
  std::string LegalCopyright;
};

// The running program's executable file.
std::filesystem::path thisExecutable();

class App {
 public:
  // Called once by main(), once it has built its Machine (machine.h): the program's title (also the
  // run time's project name) and version.
  static void init(std::string title, VersionInfo version);

  static const std::string& Title();
  // The folder of the running executable, written as a Windows path (backslashes).
  static std::string Path();
  static const VersionInfo& Version();
};

}  // namespace win32
