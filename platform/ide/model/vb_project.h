/*
 * Ties the project's data to the objects that automation clients see, sharing ownership of both.
 */
#pragma once
// VBProject: the open project, its name and its components.

#include <memory>

#include "platform/automation/member_table.h"
#include "platform/ide/files/project.h"
#include "platform/ide/model/vb_components.h"

namespace ide {

class VBProject : public automation::Dispatch<VBProject> {
 public:
  static const automation::MemberTable<VBProject>& members();

  explicit VBProject(std::shared_ptr<Project> project);

  const std::string& Name() const { return project_->name; }
  vb::Variant VBComponents() const { return vb::Variant(components_); }

  // Gives the IDE's code the project itself, open to change. A component added to it later gets no
  // object in components_, which only the constructor fills.
  Project& project() { return *project_; }
  const ide::VBComponents& components() const { return *components_; }

 private:
  std::shared_ptr<Project> project_;
  std::shared_ptr<ide::VBComponents> components_;
};

}  // namespace ide
