/*
 * Gives automation callers one readable member, CodeModule, which returns the Variant the pane was
 * constructed with.
 */
#include "platform/ide/model/code_pane.h"

namespace ide {

const automation::MemberTable<CodePane>& CodePane::members() {
  static const automation::MemberTable<CodePane> table{
      {"CodeModule", automation::CallKind::PropertyGet, [](CodePane& p, automation::Args&) { return p.CodeModule(); }},
  };
  return table;
}

}  // namespace ide
