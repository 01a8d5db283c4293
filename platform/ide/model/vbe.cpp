/*
 * The root object from which clients reach the project, the active code pane, the command bars and
 * the events. The IDE's own code drives it through open, openCodePane and pickMenuEntry, which
 * report failures as Failure. openCodePane needs a project opened before it, while menu entries
 * can be picked without one.
 */
#include "platform/ide/model/vbe.h"

#include <string>

#include "platform/ide/base/failure.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<Vbe>& Vbe::members() {
  static const automation::MemberTable<Vbe> table{
      {"ActiveVBProject", CallKind::PropertyGet, [](Vbe& v, Args&) { return v.ActiveVBProject(); }},
      {"ActiveCodePane", CallKind::PropertyGet, [](Vbe& v, Args&) { return v.ActiveCodePane(); }},
      {"CommandBars", CallKind::PropertyGet, [](Vbe& v, Args&) { return v.CommandBars(); }},
      {"Events", CallKind::PropertyGet, [](Vbe& v, Args&) { return v.Events(); }},
  };
  return table;
}

// events_ gets the same command bars that pickMenuEntry searches, so both sides agree on the
// entries. It is built from commandBars_, which must therefore be declared before it in the class.
Vbe::Vbe()
    : activeCodePane_(vb::Variant::nothing()),
      commandBars_(std::make_shared<ide::CommandBars>()),
      events_(std::make_shared<ide::Events>(commandBars_)) {}

vb::Variant Vbe::ActiveVBProject() const { return project_ ? vb::Variant(project_) : vb::Variant::nothing(); }

void Vbe::open(std::shared_ptr<Project> project) {
  // The active pane belongs to a component of the project being replaced, so it must not stay
  // active.
  closeCodePanes();
  project_ = std::make_shared<VBProject>(std::move(project));
}

void Vbe::openCodePane(std::string_view component) {
  if (!project_) throw Failure("no project is open");
  const auto found = project_->components().find(component);
  if (!found) throw Failure("the project has no component " + std::string(component));
  // The component keeps its pane, so opening it again after closeCodePanes makes the same pane
  // active.
  activeCodePane_ = found->codePane();
}

void Vbe::closeCodePanes() { activeCodePane_ = vb::Variant::nothing(); }

MenuPick Vbe::pickMenuEntry(std::string_view bar, std::string_view caption) {
  const auto commandBar = commandBars_->find(bar);
  if (!commandBar) throw Failure("there is no command bar " + std::string(bar));
  const auto control = commandBar->controls().find(caption);
  if (!control) throw Failure("the command bar " + commandBar->Name() + " has no entry " + std::string(caption));
  const auto source = events_->sourceOf(control->InstanceId());
  // Without a source nobody can have advised a sink, so the pick counts as neither handled nor
  // cancelled.
  if (!source) return {};
  return source->fireClick(vb::Variant(control));
}

}  // namespace ide
