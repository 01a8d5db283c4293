#pragma once
// VBComponents: the project's components in the order of its .vbp.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/model/vb_component.h"

namespace ide {

class VBComponents : public automation::Dispatch<VBComponents> {
 public:
  static const automation::MemberTable<VBComponents>& members();

  explicit VBComponents(std::vector<std::shared_ptr<VBComponent>> components);

  vb::Long Count() const { return static_cast<vb::Long>(components_.size()); }
  // By 1-based index or by name (without regard to case); 9 when there is no such component.
  vb::Variant Item(const vb::Variant& indexOrName) const;

  // The component of that name, or null.
  std::shared_ptr<VBComponent> find(std::string_view name) const;

 private:
  std::vector<std::shared_ptr<VBComponent>> components_;
  // By name in upper case, as names are compared: an add-in looks up every module of a
  // large project by its name.
  std::unordered_map<std::string, std::shared_ptr<VBComponent>> byName_;
};

}  // namespace ide
