/*
 * Builds the automation object of one project component from its name, type and file. The code
 * module and designer are made in the constructor, while the code pane waits until codePane is
 * first called. The getters return the stored variants, so clients keep meeting the same objects.
 */
#include "platform/ide/model/vb_component.h"

#include "platform/ide/model/code_module.h"
#include "platform/ide/model/code_pane.h"
#include "platform/ide/model/designer.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<VBComponent>& VBComponent::members() {
  static const automation::MemberTable<VBComponent> table{
      {"Name", CallKind::PropertyGet, [](VBComponent& c, Args&) { return vb::Variant(c.Name()); }},
      {"Type", CallKind::PropertyGet, [](VBComponent& c, Args&) { return vb::Variant(c.Type()); }},
      {"CodeModule", CallKind::PropertyGet, [](VBComponent& c, Args&) { return c.CodeModule(); }},
      {"Designer", CallKind::PropertyGet, [](VBComponent& c, Args&) { return c.Designer(); }},
  };
  return table;
}

VBComponent::VBComponent(const Component& component)
    : name_(component.name),
      type_(component.type),
      codeModule_(std::make_shared<ide::CodeModule>(component.name, component.file)),
      designer_(vb::Variant::nothing()),
      codePane_(vb::Variant::nothing()) {
  // Every type other than these two gets a Designer, including a forms-designer form, whose
  // Designer then refuses VBControls. For the two module types designer_ stays Nothing.
  if (type_ != component_type::StdModule && type_ != component_type::ClassModule)
    designer_ = vb::Variant(std::make_shared<ide::Designer>(type_, component.file->header().controls));
}

const vb::Variant& VBComponent::codePane() {
  // Nothing marks a pane not yet made. The pane is given the component's own code module, not a
  // second one.
  if (codePane_.isNothing()) codePane_ = vb::Variant(std::make_shared<CodePane>(codeModule_));
  return codePane_;
}

}  // namespace ide
