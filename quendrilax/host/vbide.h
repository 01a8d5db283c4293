#pragma once
// The add-in's view of the IDE's extensibility model: typed wrappers over late-bound host
// objects, so that a statement reads like the VB statement it stands for. Each wrapper holds
// one object reference; a wrapper over Nothing is allowed and raises 91 when used.
// Collections are read as VB's For Each reads them: Count, then Item(1) .. Item(Count).

#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"
#include "quendrilax/host/module_copy.h"

namespace host {

class ObjectWrapper {
 public:
  ObjectWrapper() = default;
  explicit ObjectWrapper(vb::Variant object) : object_(std::move(object)) {}
  const vb::Variant& object() const { return object_; }
  bool isNothing() const { return object_.isEmpty() || object_.isNothing(); }

 protected:
  vb::Variant object_;
};

class CodeModule : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  std::string Name() const;
  vb::Long CountOfLines() const;
  std::string Lines(vb::Long startLine, vb::Long count) const;
  // The edits are posted, not waited for, inside ReadCache::postingEdits (read_cache.h).
  void InsertLines(vb::Long line, std::string_view text) const;
  void DeleteLines(vb::Long startLine, vb::Long count = 1) const;
  void ReplaceLine(vb::Long line, std::string_view text) const;
  // The texts the lines were taken from, each whole, where the read cache holds the module's
  // text (read_cache.h, ModuleCopy::texts): a look through them all is a look at every line,
  // without a look for each line's end. Nothing when the reads go to the IDE.
  std::optional<std::span<const std::string_view>> HeldTexts() const;

  // Lines read one after another with nothing edited in between: the read cache's copy is
  // looked up once for all of them. It lives no longer than the loop that reads, inside the
  // cache's.
  class LineReader {
   public:
    explicit LineReader(const CodeModule& module) : module_(module) {}
    // Lines(line, 1) without a copy while a read cache holds the module's text (read_cache.h):
    // a view of the cache's copy, valid while the cache lives; otherwise of storage, which
    // takes the line as the IDE gives it.
    std::string_view Line(vb::Long line, std::string& storage) {
      if (const ModuleCopy* held = copy()) return held->line(line);
      return storage = asked(line);
    }
    // The same, where a line the IDE gives goes into held: the view stays valid while the cache
    // or held lives, so that a walk may keep the lines it passes without copying them.
    std::string_view Line(vb::Long line, std::forward_list<std::string>& held) {
      if (const ModuleCopy* copy = this->copy()) return copy->line(line);
      return held.emplace_front(asked(line));
    }

   private:
    // In line, as every line of a walk is read through here; the look up and the looks for the
    // IDE are not.
    const ModuleCopy* copy() {
      if (!copy_) return lookUpCopy();
      if (*copy_ && ++linesRead_ % kLinesBetweenLooks == 0) lookForTheIde();
      return *copy_;
    }
    const ModuleCopy* lookUpCopy();
    void lookForTheIde() const;
    std::string asked(vb::Long line) const;

    const CodeModule& module_;
    std::optional<const ModuleCopy*> copy_;  // once looked up
    unsigned linesRead_ = 0;
  };

 private:
  // A walk over the lines held asks the IDE nothing for a long while: now and then it looks
  // whether the IDE is still there, so that an add-in whose IDE has gone stops soon.
  static constexpr unsigned kLinesBetweenLooks = 4096;

  // The read cache's copy of the module with its text, read first when it is still to be;
  // null when the reads go to the IDE.
  const ModuleCopy* heldText() const;
};

class Property : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  vb::Variant Value() const;
};

class Properties : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  Property Item(std::string_view name) const;
};

class VBControl : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  host::Properties Properties() const;
};

class VBControls : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  vb::Long Count() const;
  VBControl Item(vb::Long index) const;
};

// A component's designer; its VBControls collection is asked for by name at run time.
class Designer : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  host::VBControls VBControls() const;
  // Whether a control's Properties.Item("Name").Value is name (case counts), walking
  // VBControls in its order up to the first that is; a ReadCache reads each name once.
  bool HasControlNamed(std::string_view name) const;
};

class VBComponent : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  std::string Name() const;
  vb::Long Type() const;
  host::CodeModule CodeModule() const;
  host::Designer Designer() const;  // Nothing for a plain module
};

class VBComponents : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  vb::Long Count() const;
  VBComponent Item(const vb::Variant& indexOrName) const;
  // Item(1) .. Item(Count) and their names, each kind of read for all of them in one wait;
  // after a read that fails they are read one by one, so that the error comes from the read
  // that meets it.
  std::vector<std::string> Names() const;
  // Reads together, for every name, what an operation on that module reads first of it one
  // by one: the component, its code module, the module's name and line count, the
  // component's type and designer, and the names of the designer's controls. Each kind of read goes for every module in
  // one wait. The open cache holds them; without one nothing is read, and after a read that fails each is read where it
  // is asked, so that the error comes there.
  void ReadAhead(const std::vector<std::string>& names) const;
};

class VBProject : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  host::VBComponents VBComponents() const;
};

class CodePane : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  host::CodeModule CodeModule() const;
};

class CommandBarControl : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  void setCaption(std::string_view caption) const;
  void Delete() const;
};

class CommandBar : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  // Controls.Add(type), late-bound on the bar as the add-in calls it.
  CommandBarControl AddControl(vb::Long type) const;
};

class CommandBars : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  CommandBar Item(std::string_view name) const;
};

class VBE : public ObjectWrapper {
 public:
  using ObjectWrapper::ObjectWrapper;
  VBProject ActiveVBProject() const;
  CodePane ActiveCodePane() const;  // Nothing when no code window is open
  host::CommandBars CommandBars() const;
  // VBE.Events.CommandBarEvents(control), called late-bound: the menu entry's event source.
  vb::Variant CommandBarEvents(const CommandBarControl& control) const;
};

}  // namespace host
