/*
 * Wraps an open project for automation clients, building its component objects once and handing
 * out that one collection.
 */
#include "platform/ide/model/vb_project.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<VBProject>& VBProject::members() {
  static const automation::MemberTable<VBProject> table{
      {"Name", CallKind::PropertyGet, [](VBProject& p, Args&) { return vb::Variant(p.Name()); }},
      {"VBComponents", CallKind::PropertyGet, [](VBProject& p, Args&) { return p.VBComponents(); }},
  };
  return table;
}

// The components are read through project_ because the parameter has been moved from. Their order
// in the project becomes their index order in VBComponents.
VBProject::VBProject(std::shared_ptr<Project> project) : project_(std::move(project)) {
  std::vector<std::shared_ptr<VBComponent>> components;
  for (const Component& component : project_->components)
    components.push_back(std::make_shared<VBComponent>(component));
  components_ = std::make_shared<ide::VBComponents>(std::move(components));
}

}  // namespace ide
