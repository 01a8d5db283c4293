#include "platform/automation/internal/process_state.h"

#include <fstream>
#include <sstream>
#include <string>

namespace automation {

namespace {

// The kernel's flag for a task that has begun to exit (PF_EXITING).
constexpr unsigned long exitingFlag = 0x4;

}  // namespace

bool isEnding(pid_t pid) {
  // /proc/PID/stat: "PID (NAME) STATE PPID PGRP SESSION TTY TPGID FLAGS ..."; NAME may hold
  // spaces and parentheses, so the fields are counted from its last ')'.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return true;
  std::istringstream fields(stat.substr(nameEnd + 1));
  char state = 0;
  std::string skipped;
  unsigned long flags = 0;
  fields >> state;
  for (int i = 0; i < 5; ++i) fields >> skipped;
  fields >> flags;
  if (!fields) return true;
  return state == 'Z' || state == 'X' || (flags & exitingFlag) != 0;
}

}  // namespace automation
