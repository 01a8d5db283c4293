#pragma once
// VBComponent: one component of the project (module, class, form, ...), with its code
// module, its designer, and the code window the IDE opens for it.

#include <memory>
#include <string>

#include "platform/automation/member_table.h"
#include "platform/ide/files/project.h"

namespace ide {

class VBComponent : public automation::Dispatch<VBComponent> {
 public:
  static const automation::MemberTable<VBComponent>& members();

  explicit VBComponent(const Component& component);

  const std::string& Name() const { return name_; }
  vb::Long Type() const { return type_; }
  const vb::Variant& CodeModule() const { return codeModule_; }
  // Nothing for a standard or class module.
  const vb::Variant& Designer() const { return designer_; }

  // The component's code window, the same one every time.
  const vb::Variant& codePane();

 private:
  std::string name_;
  vb::Long type_;
  vb::Variant codeModule_;
  vb::Variant designer_;
  vb::Variant codePane_;
};

}  // namespace ide
