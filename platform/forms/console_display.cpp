#include "platform/forms/console_display.h"

#include <unistd.h>

#include <iostream>

#include "platform/forms/display_members.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/window_protocol.h"

namespace forms {

namespace {

// CR LF and a lone CR end a line of a message box's text, as a lone LF does.
std::string withLineFeeds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

ConsoleDisplay::ConsoleDisplay() : ConsoleDisplay(std::cout, isatty(STDIN_FILENO) ? &std::cin : nullptr) {}

ConsoleDisplay::ConsoleDisplay(std::ostream& out, std::istream* enterFrom) : out_(out), enterFrom_(enterFrom) {}

const automation::MemberTable<ConsoleDisplay>& ConsoleDisplay::members() {
  static const automation::MemberTable<ConsoleDisplay> table{msgBoxMember<ConsoleDisplay>()};
  return table;
}

int16_t ConsoleDisplay::MsgBox(const std::string& prompt, int32_t style, const std::string& title) {
  out_ << "[MsgBox " << quote(title) << " style " << style << "]\n" << withLineFeeds(prompt) << "\n[end]\n";
  out_.flush();
  if (enterFrom_) {
    out_ << "(press Enter) " << std::flush;
    std::string line;
    // Ctrl-D at a terminal ends this wait alone: the next message box waits again.
    if (!std::getline(*enterFrom_, line)) {
      enterFrom_->clear();
      out_ << '\n';
    }
  }
  return defaultButton(style);
}

}  // namespace forms
