#pragma once
// Starting programs, as VB's Shell does, and waiting a bounded time for one to end.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace win32 {

// Window styles of Shell. Programs here have no windows of their own, so a style is only
// checked, never shown.
constexpr int16_t vbHide = 0;
constexpr int16_t vbNormalFocus = 1;
constexpr int16_t vbMinimizedFocus = 2;
constexpr int16_t vbMaximizedFocus = 3;
constexpr int16_t vbNormalNoFocus = 4;
constexpr int16_t vbMinimizedNoFocus = 6;

// Starts the program at the Windows path (windows_path.h) and returns its process id. The
// whole text is the program's path: it is executed directly, never by a command
// interpreter, and gets no arguments. Raises 53 when no file matches, 5 when the file
// cannot be executed or the window style is none of the above.
int32_t Shell(std::string_view pathName, int16_t windowStyle = vbMinimizedFocus);

// The exit status of a program this process started, once it has ended (128 + the signal
// for one that was killed); nothing when it still runs after timeout.
std::optional<int> waitForExit(int32_t processId, std::chrono::milliseconds timeout);

}  // namespace win32
