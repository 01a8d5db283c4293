#pragma once
// The Windows one program sees: the folder that holds the platform's state, what the registry
// functions keep between calls (the hives as last parsed, the keys opened) and what VB's App
// object tells. main() builds one, which is current for the program's run; the registry
// functions, GetSetting and the profile files, and App, reach it as Machine::current(). A
// test builds its own over a folder of its own.

#include <filesystem>
#include <string>

#include "platform/runtime/current.h"
#include "platform/win32/app.h"
#include "platform/win32/internal/key_handles.h"
#include "platform/win32/internal/parsed_hives.h"
#include "platform/win32/platform_dir.h"

namespace win32 {

class Machine : public vb::Current<Machine> {
 public:
  static constexpr const char* kWhat = "The platform's state (win32::Machine)";

  explicit Machine(std::filesystem::path dir = platformDirOfEnvironment()) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }
  registry::ParsedHives& parsedHives() { return parsedHives_; }
  KeyHandles& keyHandles() { return keyHandles_; }

  // App.Title and App's version information, as main() gave them (App::init).
  struct AppFacts {
    std::string title;
    VersionInfo version;
  };
  AppFacts& app() { return app_; }

 private:
  std::filesystem::path dir_;
  registry::ParsedHives parsedHives_;
  KeyHandles keyHandles_;
  AppFacts app_;
};

}  // namespace win32
