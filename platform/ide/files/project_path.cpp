#include "platform/ide/files/project_path.h"

#include "platform/win32/windows_path.h"

namespace ide {

namespace {

bool isAbsolute(std::string_view path) {
  return path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::optional<std::filesystem::path> findProjectFile(const std::filesystem::path& folder,
                                                     std::string_view windowsPath) {
  // A drive or a root of another machine's file system cannot be found here.
  if (windowsPath.empty() || isAbsolute(windowsPath)) return std::nullopt;
  const std::string base = win32::windowsPathOf(folder.empty() ? std::filesystem::path(".") : folder);
  const std::filesystem::path found = win32::resolveWindowsPath(base + "\\" + std::string(windowsPath));
  std::error_code ec;
  if (!std::filesystem::exists(found, ec)) return std::nullopt;
  return found.lexically_normal();
}

}  // namespace ide
