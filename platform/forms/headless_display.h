#pragma once
// A display for tests: records every message box and answers it as the test told it to
// (by default with the box's default button).

#include <deque>
#include <string>
#include <vector>

#include "platform/automation/member_table.h"

namespace forms {

struct ShownMessageBox {
  std::string prompt;
  int32_t style = 0;
  std::string title;
};

class HeadlessDisplay : public automation::Dispatch<HeadlessDisplay> {
 public:
  static const automation::MemberTable<HeadlessDisplay>& members();

  int16_t MsgBox(std::string prompt, int32_t style, std::string title);

  // The next message boxes are answered with these buttons, in order.
  void answerNext(int16_t button) { answers_.push_back(button); }
  const std::vector<ShownMessageBox>& messageBoxes() const { return boxes_; }
  void clear() { boxes_.clear(); }

 private:
  std::vector<ShownMessageBox> boxes_;
  std::deque<int16_t> answers_;
};

}  // namespace forms
