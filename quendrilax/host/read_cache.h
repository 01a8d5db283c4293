#pragma once
// One operation of the add-in on the IDE (one DoIt, one paste, one command over the modules
// selected) reads what it needs of the IDE's objects across the channel once: a module's line
// count and its text (in pieces of 4,096 lines), the objects it goes through to reach a module
// (the active project, its components, a component by name, its code module), names, and what
// the event-procedure test reads of a component (its type, its designer, its controls' names).
// The operation opens a ReadCache for its run; while it is open the host wrappers answer from
// memory after the first read and apply the add-in's own edits to what they hold. It is
// exact because it lives no longer than the operation, during which nothing else changes
// those objects. A read that fails is not remembered, so it fails again where it would.
//
// An operation inside another one (DoIt on each module of a command) joins the open cache; at
// its end the texts read meanwhile are given back, as nothing after it reads them again, and
// the rest stays for the next.
//
// The edits of an operation (InsertLines, DeleteLines, ReplaceLine) need no answer but an
// error, so inside postingEdits they go across without waiting (automation::post): the copy
// checks each as the IDE checks it, so that the IDE can refuse one only when the channel has
// broken, and what the IDE does refuse is raised as the error of the procedure that edited,
// before anything after it.
//
//   void PasteErrorHandler(...) {
//     const host::ReadCache cache;
//     ...
//   }

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/variant.h"
#include "quendrilax/host/module_copy.h"

namespace host {

// A designer's controls as far as their names have been read, in the collection's order.
struct ControlNames {
  std::optional<vb::Variant> controls;
  std::optional<vb::Long> count;
  std::vector<std::string> names;
};

class ReadCache {
 public:
  // Opens the cache, or joins the one already open, which then lives on to its own end.
  ReadCache();
  ~ReadCache();
  ReadCache(const ReadCache&) = delete;
  ReadCache& operator=(const ReadCache&) = delete;

  // For tests: with the cache off every read goes to the IDE, as it did before there was one.
  static void setEnabled(bool on);

  static bool isOpen() { return held() != nullptr; }

  // What the open cache holds for the object, created empty at the first question; null while
  // no cache is open.
  static ModuleCopy* copyOf(const vb::Variant& module);
  // The module's copy has taken its text, or given up reading it: the operation it was read
  // for gives it back at its end.
  static void textTaken(const vb::Variant& module);
  // The place of a read that gives the same while the operation runs: a property, or an item
  // by what names it (member "Item UPPER-CASE NAME").
  static std::optional<vb::Variant>* readOf(const vb::Variant& object, const std::string& member);
  static ControlNames* controlNamesOf(const vb::Variant& designer);

  // Runs body, in which the edits of a module whose text the cache holds are posted, and so are
  // notices (automation::notify: what a window tells the display). At its end, and before an
  // error leaves it, it waits for the IDE to have done them; one that failed there is raised
  // here in the place of whatever came after it.
  static void postingEdits(const std::function<void()>& body);
  // Whether edits may be posted now.
  static bool postsEdits();
  // Inside postingEdits: the edits posted so far go to the IDE now, which does them while the
  // add-in goes on with what asks the IDE nothing; postingEdits still waits for them.
  static void sendEditsSoFar();

 private:
  struct Held;
  // The cache of the operation running on this thread; null while none is open.
  static std::unique_ptr<Held>& held();
  static Held* heldFor(const vb::Variant& object);

  bool opened_ = false;
  bool joined_ = false;
};

}  // namespace host
