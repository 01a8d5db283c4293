#pragma once
// A component's designer and its VBControls: the controls of the form, user control or
// property page, in the order of the file's Begin block. A forms-designer form (type 3)
// has no VBControls.

#include <memory>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/files/file_preamble.h"
#include "platform/ide/model/vb_control.h"

namespace ide {

class VBControls : public automation::Dispatch<VBControls> {
 public:
  static const automation::MemberTable<VBControls>& members();

  explicit VBControls(const std::vector<ControlEntry>& controls);
  vb::Long Count() const { return static_cast<vb::Long>(controls_.size()); }
  // 1-based; 9 outside 1 .. Count.
  vb::Variant Item(const vb::Variant& index) const;

 private:
  std::vector<std::shared_ptr<VBControl>> controls_;
};

class Designer : public automation::Dispatch<Designer> {
 public:
  static const automation::MemberTable<Designer>& members();

  Designer(int32_t componentType, const std::vector<ControlEntry>& controls);
  // Raises 438 for a forms-designer form.
  vb::Variant VBControls() const;

 private:
  int32_t componentType_;
  std::shared_ptr<ide::VBControls> controls_;
};

}  // namespace ide
