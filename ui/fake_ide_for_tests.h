/*
 * Answers automation calls by member name from one static table per class, whose functions receive
 * the object and its arguments. A caller walks from the VBE to the project, its components and a
 * component's code module, or reaches a module through the active code pane. Both ways lead to the
 * same shared module, so a change made through one shows through the other. Tests set up and
 * inspect the public fields directly, without going through the tables.
 */
#pragma once
// A small in-memory IDE for the window tests: a project of standard modules, an optional
// active code pane, and modules that can be made to fail. Only what the main window and
// module processing call is there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/forms/screen.h"

namespace quendrilax::testing {

using automation::Args;
using automation::CallKind;

// Keeps its code as lines without line ends. Callers count lines from 1, the vector from 0. Name
// does not call check(), so a module made to fail can still be named, while CountOfLines, Lines
// and InsertLines raise its error before doing anything else.
class FakeCodeModule : public automation::Dispatch<FakeCodeModule> {
 public:
  static const automation::MemberTable<FakeCodeModule>& members() {
    static const automation::MemberTable<FakeCodeModule> table{
        {"Name", CallKind::PropertyGet, [](FakeCodeModule& m, Args&) { return vb::Variant(m.name); }},
        {"CountOfLines", CallKind::PropertyGet,
         [](FakeCodeModule& m, Args&) {
           m.check();
           return vb::Variant(static_cast<int32_t>(m.lines.size()));
         }},
        {"Lines", CallKind::PropertyGet,
         [](FakeCodeModule& m, Args& a) {
           m.check();
           const auto first = static_cast<size_t>(automation::arg(a, 0).toLong());
           const auto count = static_cast<size_t>(automation::arg(a, 1).toLong());
           std::string text;
           for (size_t i = first; i < first + count && i >= 1 && i <= m.lines.size(); ++i)
             text += (i == first ? "" : "\r\n") + m.lines[i - 1];
           return vb::Variant(text);
         }},
        {"InsertLines", CallKind::Method,
         [](FakeCodeModule& m, Args& a) {
           m.check();
           // Taken before the insertion, so a test can tell afterwards which mouse pointer was
           // showing while the module was being changed.
           m.pointerWhileWorking = forms::screen().MousePointer();
           m.insert(static_cast<size_t>(automation::arg(a, 0).toLong()), automation::arg(a, 1).toString());
           return vb::Variant();
         }},
    };
    return table;
  }

  FakeCodeModule(std::string n, std::vector<std::string> l) : name(std::move(n)), lines(std::move(l)) {}

  // Puts text in front of the given line, which must lie between 1 and lines.size() + 1; the
  // latter appends. "a\r\nb" adds two lines, "a\r\n" adds "a" and an empty line, and empty text
  // adds one empty line. A direct call bypasses check() and leaves pointerWhileWorking as it was.
  void insert(size_t line, const std::string& text) {
    std::vector<std::string> added{""};
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        // Skips the second half of a CR LF pair, which would otherwise count as another break and
        // add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        added.emplace_back();
      } else {
        added.back() += text[i];
      }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line - 1), added.begin(), added.end());
    ++insertions;
  }
  void check() const {
    if (failure) throw vb::Error(failure, "The module " + name + " is damaged", "VBIDE");
  }

  std::string name;
  std::vector<std::string> lines;
  // The error number that check() raises; 0 lets the module work.
  int32_t failure = 0;
  // Counts calls of insert(), not lines. An InsertLines that check() stops is not counted.
  int insertions = 0;
  // Stays -1 until InsertLines is called through the table and gets past check().
  int16_t pointerWhileWorking = -1;
};

// Takes its name from the module, so the two cannot differ. Type is fixed at 1, a standard module,
// and Designer accordingly answers Nothing.
class FakeComponent : public automation::Dispatch<FakeComponent> {
 public:
  static const automation::MemberTable<FakeComponent>& members() {
    static const automation::MemberTable<FakeComponent> table{
        {"Name", CallKind::PropertyGet, [](FakeComponent& c, Args&) { return vb::Variant(c.module->name); }},
        {"Type", CallKind::PropertyGet, [](FakeComponent&, Args&) { return vb::Variant(int32_t{1}); }},
        {"CodeModule", CallKind::PropertyGet, [](FakeComponent& c, Args&) { return vb::Variant(c.module); }},
        {"Designer", CallKind::PropertyGet, [](FakeComponent&, Args&) { return vb::Variant::nothing(); }},
    };
    return table;
  }
  explicit FakeComponent(std::shared_ptr<FakeCodeModule> m) : module(std::move(m)) {}
  std::shared_ptr<FakeCodeModule> module;
};

class FakeComponents : public automation::Dispatch<FakeComponents> {
 public:
  static const automation::MemberTable<FakeComponents>& members() {
    static const automation::MemberTable<FakeComponents> table{
        {"Count", CallKind::PropertyGet,
         [](FakeComponents& c, Args&) { return vb::Variant(static_cast<int32_t>(c.items.size())); }},
        {"Item", CallKind::Method, [](FakeComponents& c, Args& a) { return c.item(automation::arg(a, 0)); }},
    };
    return table;
  }
  // A string is looked up as a name, with case significant, so "2" does not mean the second item.
  // Other keys are converted to a position counted from 1. An unknown name and a position such as
  // 0 or size + 1 both end at the raise below.
  vb::Variant item(const vb::Variant& key) const {
    if (key.type() == vb::Variant::Type::String) {
      for (const auto& c : items)
        if (c->module->name == key.toString()) return vb::Variant(c);
    } else {
      const int32_t i = key.toLong();
      if (i >= 1 && static_cast<size_t>(i) <= items.size()) return vb::Variant(items[static_cast<size_t>(i - 1)]);
    }
    vb::raise(vb::err::SubscriptOutOfRange, "VBIDE");
  }
  std::vector<std::shared_ptr<FakeComponent>> items;
};

class FakeProject : public automation::Dispatch<FakeProject> {
 public:
  static const automation::MemberTable<FakeProject>& members() {
    static const automation::MemberTable<FakeProject> table{
        {"VBComponents", CallKind::PropertyGet, [](FakeProject& p, Args&) { return vb::Variant(p.components); }},
    };
    return table;
  }
  // Exists from the start, so a project without modules answers with an empty collection.
  std::shared_ptr<FakeComponents> components = std::make_shared<FakeComponents>();
};

class FakeCodePane : public automation::Dispatch<FakeCodePane> {
 public:
  static const automation::MemberTable<FakeCodePane>& members() {
    static const automation::MemberTable<FakeCodePane> table{
        {"CodeModule", CallKind::PropertyGet, [](FakeCodePane& p, Args&) { return vb::Variant(p.module); }},
    };
    return table;
  }
  // Set by openCodeWindow() to the very module that the component holds, not to a copy.
  std::shared_ptr<FakeCodeModule> module;
};

class FakeVBE : public automation::Dispatch<FakeVBE> {
 public:
  static const automation::MemberTable<FakeVBE>& members() {
    // A null pointer is answered with Nothing, so a test can reset project or pane to get an IDE
    // without one.
    static const automation::MemberTable<FakeVBE> table{
        {"ActiveVBProject", CallKind::PropertyGet,
         [](FakeVBE& v, Args&) { return v.project ? vb::Variant(v.project) : vb::Variant::nothing(); }},
        {"ActiveCodePane", CallKind::PropertyGet,
         [](FakeVBE& v, Args&) { return v.pane ? vb::Variant(v.pane) : vb::Variant::nothing(); }},
    };
    return table;
  }

  // A project of standard modules, each with one procedure; no code window is open.
  explicit FakeVBE(const std::vector<std::string>& moduleNames) {
    for (const std::string& name : moduleNames) {
      auto module = std::make_shared<FakeCodeModule>(
          name, std::vector<std::string>{"Option Explicit", "", "Public Sub Work()", "    Beep", "End Sub"});
      project->components->items.push_back(std::make_shared<FakeComponent>(module));
    }
  }
  // Counts from 0, unlike Item: module(0) is the module of Item(1). An index past the end throws
  // std::out_of_range.
  FakeCodeModule& module(size_t i) const { return *project->components->items.at(i)->module; }
  // Replaces the pane held before, so the window opened last is the active one. The index counts
  // from 0, as in module().
  void openCodeWindow(size_t i) {
    pane = std::make_shared<FakeCodePane>();
    pane->module = project->components->items.at(i)->module;
  }

  std::shared_ptr<FakeProject> project = std::make_shared<FakeProject>();
  std::shared_ptr<FakeCodePane> pane;
};

// The connection object as far as the window uses it.
class FakeConnect : public automation::Dispatch<FakeConnect> {
 public:
  static const automation::MemberTable<FakeConnect>& members() {
    static const automation::MemberTable<FakeConnect> table{
        {"Hide", CallKind::Method,
         [](FakeConnect& c, Args&) {
           // Calling an empty std::function would throw, so Hide does nothing until a test has set
           // a handler.
           if (c.onHide) c.onHide();
           return vb::Variant();
         }},
    };
    return table;
  }
  std::function<void()> onHide;
};

}  // namespace quendrilax::testing
