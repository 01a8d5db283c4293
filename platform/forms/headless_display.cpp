#include "platform/forms/headless_display.h"

#include "platform/forms/msgbox.h"

namespace forms {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<HeadlessDisplay>& HeadlessDisplay::members() {
  static const automation::MemberTable<HeadlessDisplay> table{
      {"MsgBox", CallKind::Method,
       [](HeadlessDisplay& d, Args& a) {
         return vb::Variant(d.MsgBox(automation::arg(a, 0).toString(), automation::optionalArg(a, 1, 0).toLong(),
                                     automation::optionalArg(a, 2, "").toString()));
       }},
  };
  return table;
}

int16_t HeadlessDisplay::MsgBox(std::string prompt, int32_t style, std::string title) {
  boxes_.push_back({std::move(prompt), style, std::move(title)});
  if (answers_.empty()) return defaultButton(style);
  const int16_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace forms
