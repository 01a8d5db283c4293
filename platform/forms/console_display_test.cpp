/*
 * Checks the text printed for message boxes and the button that answers them, once through a
 * Desktop and once on the display directly, with string streams in place of a terminal.
 */
#include "platform/forms/console_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/forms/desktop.h"
#include "platform/forms/msgbox.h"

namespace forms {
namespace {

TEST(ConsoleDisplay, PrintsEachBoxAndAnswersWithTheDefaultButton) {
  std::ostringstream out;
  Desktop desktop(vb::Variant(std::make_shared<ConsoleDisplay>(out, nullptr)));
  EXPECT_EQ(MsgBox("Error: 5\rDescription: D\r\rFrom: a.b", vbExclamation, "Error"), vbOK);
  // CR LF must give one line break, not two.
  EXPECT_EQ(MsgBox("one\r\ntwo\nthree", vbYesNo, "say \"q\"\\"), vbYes);
  EXPECT_EQ(out.str(),
            "[MsgBox \"Error\" style 48]\nError: 5\nDescription: D\n\nFrom: a.b\n[end]\n"
            "[MsgBox \"say \\\"q\\\"\\\\\" style 4]\none\ntwo\nthree\n[end]\n");
}

TEST(ConsoleDisplay, WaitsForEnterBeforeAnswering) {
  std::ostringstream out;
  // The empty first line is the press of Enter.
  std::istringstream in("\nrest\n");
  ConsoleDisplay display(out, &in);
  EXPECT_EQ(display.MsgBox("x", vbOKCancel, "t"), vbOK);
  std::string left;
  std::getline(in, left);
  EXPECT_EQ(left, "rest");  // one line taken, no more
}

}  // namespace
}  // namespace forms
