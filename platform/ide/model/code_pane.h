#pragma once
// CodePane: a code window, showing one component's code module.

#include "platform/automation/member_table.h"

namespace ide {

class CodePane : public automation::Dispatch<CodePane> {
 public:
  static const automation::MemberTable<CodePane>& members();

  explicit CodePane(vb::Variant codeModule) : codeModule_(std::move(codeModule)) {}
  const vb::Variant& CodeModule() const { return codeModule_; }

 private:
  vb::Variant codeModule_;
};

}  // namespace ide
