#include "platform/automation/internal/process_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace automation {

namespace {

// The kernel's flag for a task that has begun to exit (PF_EXITING).
constexpr unsigned long exitingFlag = 0x4;

vb::UniqueFd openStat(pid_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  return vb::UniqueFd(::open(path, O_RDONLY | O_CLOEXEC));
}

// The next word of text, past the blanks before it; text keeps what follows it.
std::string_view nextWord(std::string_view& text) {
  const size_t begin = std::min(text.find_first_not_of(" \n"), text.size());
  const size_t end = std::min(text.find_first_of(" \n", begin), text.size());
  const std::string_view word = text.substr(begin, end - begin);
  text.remove_prefix(end);
  return word;
}

// Read without a stream or an allocation: the IDE asks at every step, for every object of an
// add-in's. /proc/PID/stat: "PID (NAME) STATE PPID PGRP SESSION TTY TPGID FLAGS ..."; NAME may
// hold spaces and parentheses, so the fields are counted from its last ')'. The kernel keeps
// at most 64 bytes of NAME and no field after it holds a ')': the first kilobyte holds the
// fields wanted. A process reaped since the file was opened makes the read fail.
bool endingAsShownIn(int stat) {
  char bytes[1024];
  const ssize_t read = ::pread(stat, bytes, sizeof bytes, 0);
  if (read <= 0) return true;
  const std::string_view shown(bytes, static_cast<size_t>(read));
  const size_t nameEnd = shown.rfind(')');
  if (nameEnd == std::string_view::npos) return true;
  std::string_view fields = shown.substr(nameEnd + 1);
  const std::string_view state = nextWord(fields);
  for (int i = 0; i < 5; ++i) nextWord(fields);
  const std::string_view flagsField = nextWord(fields);
  unsigned long flags = 0;
  if (state.empty() ||
      std::from_chars(flagsField.data(), flagsField.data() + flagsField.size(), flags).ec != std::errc{})
    return true;
  return state[0] == 'Z' || state[0] == 'X' || (flags & exitingFlag) != 0;
}

}  // namespace

WatchedProcess::WatchedProcess(pid_t pid) : pid_(pid), stat_(openStat(pid)) {}

bool WatchedProcess::isEnding() const {
  if (stat_.isOpen()) return endingAsShownIn(stat_.get());
  // Not open when watched: gone then, or this process was out of descriptors for a moment.
  const vb::UniqueFd stat = openStat(pid_);
  return !stat.isOpen() || endingAsShownIn(stat.get());
}

}  // namespace automation
