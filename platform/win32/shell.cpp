#include "platform/win32/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cerrno>
#include <string>
#include <thread>

#include "platform/runtime/error.h"
#include "platform/win32/windows_path.h"

namespace win32 {

namespace {

bool knownStyle(int16_t style) { return style >= vbHide && style <= vbMinimizedNoFocus && style != 5; }

}  // namespace

int32_t Shell(std::string_view pathName, int16_t windowStyle) {
  if (!knownStyle(windowStyle)) vb::raise(vb::err::InvalidProcedureCall);
  const std::filesystem::path program = resolveWindowsPath(pathName);
  std::error_code ec;
  if (pathName.empty() || !std::filesystem::exists(program, ec)) vb::raise(vb::err::FileNotFound);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn reports a failed exec as its result, so a start that did not happen is an
  // error here and not a child that exits at once.
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) vb::raise(vb::err::InvalidProcedureCall);
  return pid;
}

std::optional<int> waitForExit(int32_t processId, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(processId, &status, WNOHANG);
    if (ended == processId) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (ended < 0 && errno != EINTR) vb::raise(vb::err::InvalidProcedureCall);
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace win32
