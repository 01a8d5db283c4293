// The members of the IDE's object model that the add-in calls, read through its wrappers, in
// both object models: the in-memory one the unit tests use must answer as the IDE's own does,
// with the same results and the same errors from the same source.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/automation/call.h"
#include "platform/automation/member_table.h"
#include "tests/object_model/object_models.h"
#include "tests/support/raised.h"

namespace object_model {
namespace {

using tests::support::Raised;
using tests::support::raisedBy;

// The cases below quote this project's positions, counts, names and text, so a change here must be
// carried into their expected values. Utilities has five lines, the second of them empty; frmEmpty
// has neither lines nor controls and serves the empty-module cases; frmMain holds two controls
// named cmd, so a list of its names keeps duplicates. The number after each name is what the
// Item(i).Type case reads back.
const std::vector<ComponentSpec> kProject{
    {"Utilities", 1, {"Option Explicit", "", "Public Sub Work()", "    Beep", "End Sub"}, {}},
    {"Counter", 2, {"Option Explicit", "Private mCount As Long"}, {}},
    {"frmMain",
     5,
     {"Option Explicit", "Private Sub cmd_Click(Index As Integer)", "End Sub"},
     {"fraOptions", "chkVerbose", "cmd", "cmd", "txtName"}},
    {"frmEmpty", 5, {}, {}},
    {"mdiMain", 6, {"Private Sub MDIForm_Load()", "End Sub"}, {"picStatus"}},
    {"ppgOptions", 7, {"Private Sub PropertyPage_ApplyChanges()", "End Sub"}, {"txtCaption"}},
    {"ucGrid", 8, {"Public Sub Refresh()", "End Sub"}, {"lblCaption"}},
    {"UserForm1", 3, {"Private Sub UserForm_Click()", "End Sub"}, {}},
};

// What a statement gave, as text, or what it raised.
struct Outcome {
  // Stays empty when the statement raised an error, since check clears it then.
  std::string value;
  // A number of 0 means that nothing was raised; check and the printing below both test for that.
  Raised raised;
  // Compares the text and the error together, so a right value cannot hide an unexpected error,
  // nor an expected error a wrong one.
  bool operator==(const Outcome&) const = default;
};

// GoogleTest prints both outcomes with this when they differ. The value stands in quotes so that
// an empty result, which many cases expect, can still be seen in the message.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return o.raised.number ? out << "raises " << o.raised : out << "gives \"" << o.value << '"';
}

// Leaves the error at its default, which is how a statement that raised nothing compares.
Outcome gives(std::string value) { return {std::move(value), {}}; }
// Errors are expected from VBIDE unless the case names another source. Only the case that reads
// through a missing code pane does, with the project name that SetUp sets.
Outcome raises(int32_t number, std::string source = "VBIDE") {
  return {{}, tests::support::standardError(number, std::move(source))};
}

// One row of a contract table: check hands run a model built for that row alone, and compares what
// it gave or raised with expected.
struct Case {
  // A label for the failure message only; nothing parses it, so it has to be kept in step with run
  // by hand.
  const char* statement;
  // Turns its result into text, so that counts, names and objects can share one kind of
  // expectation. An error is meant to leave run, for check to record.
  std::function<std::string(ObjectModel&)> run;
  Outcome expected;
};

// --- reading the model as the add-in does

host::VBComponents components(const ObjectModel& m) { return m.vbe().ActiveVBProject().VBComponents(); }
// The Variant holds text here, so Item looks the component up by name; everyComponent passes a
// number and gets it by position.
host::VBComponent component(const ObjectModel& m, std::string_view name) {
  return components(m).Item(vb::Variant(name));
}
host::CodeModule module(const ObjectModel& m, std::string_view name) { return component(m, name).CodeModule(); }
// Works only where the component has a designer with VBControls: Utilities and Counter have
// Nothing for a designer, and UserForm1 has one that raises 438 at this step.
host::VBControls controls(const ObjectModel& m, std::string_view name) {
  return component(m, name).Designer().VBControls();
}
host::CommandBar addIns(const ObjectModel& m) { return m.vbe().CommandBars().Item("Add-Ins"); }
// Adds a new entry at each call. A case that needs the same entry twice must keep the returned
// control instead of calling this again.
host::CommandBarControl entry(const ObjectModel& m) { return addIns(m).AddControl(1); }

std::string str(vb::Long n) { return std::to_string(n); }
// An object has no text to compare with, so the cases only tell whether there is one. Any wrapper
// can be passed, as only the base's isNothing is asked.
std::string kind(const host::ObjectWrapper& w) { return w.isNothing() ? "Nothing" : "an object"; }
std::string same(const vb::Variant& a, const vb::Variant& b) { return a == b ? "the same" : "another"; }
// Reads the name through the Properties collection, so a control listing also exercises
// Properties.Item and Value for each control.
std::string nameOf(const host::VBControl& control) { return control.Properties().Item("Name").Value().toString(); }

// The whole module, as processing reads it.
std::string whole(const host::CodeModule& m) { return m.CountOfLines() == 0 ? "" : m.Lines(1, m.CountOfLines()); }

// Item 1 .. Count of a collection, each read by read, separated by commas.
std::string everyItem(vb::Long count, auto&& read) {
  std::string all;
  // Runs from 1 to count inclusive, as the collections count from 1; Item(0) is an error in the
  // tables below. A count of 0 gives empty text.
  for (vb::Long i = 1; i <= count; ++i) {
    if (i > 1) all += ',';
    all += read(i);
  }
  return all;
}

std::string everyComponent(const ObjectModel& m, auto&& read) {
  const host::VBComponents items = components(m);
  // The count is read once, then each position goes to Item as a number. For the names of kProject
  // this gives "Utilities,Counter,frmMain," and so on, in project order.
  return everyItem(items.Count(), [&](vb::Long i) { return read(items.Item(vb::Variant(i))); });
}

std::string everyControl(const host::VBControls& items) {
  return everyItem(items.Count(), [&](vb::Long i) { return nameOf(items.Item(i)); });
}

std::string afterInsert(const ObjectModel& m, vb::Long line, std::string_view text) {
  // Counter has two lines, so 1 to 3 are the lines that can be inserted at, and 3 appends.
  // Inserting "a\r\nb" at 2 puts both new lines between the old ones. If InsertLines raises, the
  // module is not read and the error is the outcome.
  const host::CodeModule counter = module(m, "Counter");
  counter.InsertLines(line, text);
  return whole(counter);
}

std::string afterDelete(const ObjectModel& m, vb::Long start, vb::Long count) {
  const host::CodeModule utilities = module(m, "Utilities");
  utilities.DeleteLines(start, count);
  return whole(utilities);
}

std::string afterReplace(const ObjectModel& m, vb::Long line, std::string_view text) {
  const host::CodeModule utilities = module(m, "Utilities");
  utilities.ReplaceLine(line, text);
  return whole(utilities);
}

// DeleteLines with its count left out, as VB allows.
std::string afterDeleteOfOne(const ObjectModel& m, vb::Long start) {
  const host::CodeModule utilities = module(m, "Utilities");
  // Calls the member by name on the object under the wrapper, so that the argument list can really
  // be one short. With start 4 only the line "    Beep" goes, which shows that a missing count
  // means 1.
  automation::call(utilities.object(), "DeleteLines", {vb::Variant(start)});
  return whole(utilities);
}

// A menu handler, as the add-in advises one.
class Sink : public automation::Dispatch<Sink> {
 public:
  // One table serves all sinks: the static inside is built at the first call. Click does nothing
  // and returns an empty Variant, since the cases only advise and unadvise a sink and look at no
  // event.
  static const automation::MemberTable<Sink>& members() {
    static const automation::MemberTable<Sink> table{
        {"Click", automation::CallKind::Method, [](Sink&, automation::Args&) { return vb::Variant(); }},
    };
    return table;
  }
};

// Asks the model anew at each call and keeps nothing, which lets a case check that two requests
// for one entry give the same object.
vb::Variant eventsOf(const ObjectModel& m, const host::CommandBarControl& control) {
  return m.vbe().CommandBarEvents(control);
}

// Returns the cookie that Unadvise needs to end this connection. The sink is a plain Variant so
// that cases can also pass a number or Nothing and see error 5.
vb::Long advise(const vb::Variant& source, vb::Variant sink) {
  return automation::call(source, "Advise", {std::move(sink)}).toLong();
}

// The lines of Utilities in kProject, joined by CR LF with no break after the last. This and
// kCounter must stay above the case tables that use them: objects at namespace scope in one file
// are initialised in the order of their definitions.
const std::string kUtilities = "Option Explicit\r\n\r\nPublic Sub Work()\r\n    Beep\r\nEnd Sub";
const std::string kCounter = "Option Explicit\r\nPrivate mCount As Long";

const Case kCodeModule[] = {
    {"Name", [](ObjectModel& m) { return module(m, "Utilities").Name(); }, gives("Utilities")},
    {"CountOfLines", [](ObjectModel& m) { return str(module(m, "Utilities").CountOfLines()); }, gives("5")},
    {"CountOfLines of an empty module", [](ObjectModel& m) { return str(module(m, "frmEmpty").CountOfLines()); },
     gives("0")},
    {"Lines(1, 1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(1, 1); }, gives("Option Explicit")},
    {"Lines(1, 5)", [](ObjectModel& m) { return module(m, "Utilities").Lines(1, 5); }, gives(kUtilities)},
    {"Lines(3, 2)", [](ObjectModel& m) { return module(m, "Utilities").Lines(3, 2); },
     gives("Public Sub Work()\r\n    Beep")},
    {"Lines(2, 1) of an empty line", [](ObjectModel& m) { return module(m, "Utilities").Lines(2, 1); }, gives("")},
    {"Lines(5, 1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(5, 1); }, gives("End Sub")},
    {"Lines(2, 0)", [](ObjectModel& m) { return module(m, "Utilities").Lines(2, 0); }, gives("")},
    {"Lines(0, 1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(0, 1); }, raises(9)},
    {"Lines(-1, 1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(-1, 1); }, raises(9)},
    {"Lines(6, 1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(6, 1); }, raises(9)},
    {"Lines(6, 0)", [](ObjectModel& m) { return module(m, "Utilities").Lines(6, 0); }, raises(9)},
    {"Lines(4, 3)", [](ObjectModel& m) { return module(m, "Utilities").Lines(4, 3); }, raises(9)},
    {"Lines(1, -1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(1, -1); }, raises(5)},
    {"Lines(0, -1)", [](ObjectModel& m) { return module(m, "Utilities").Lines(0, -1); }, raises(5)},
    {"Lines(1, 1) of an empty module", [](ObjectModel& m) { return module(m, "frmEmpty").Lines(1, 1); }, raises(9)},
    {"Lines(1, 0) of an empty module", [](ObjectModel& m) { return module(m, "frmEmpty").Lines(1, 0); }, raises(9)},
    {"InsertLines(1, x)", [](ObjectModel& m) { return afterInsert(m, 1, "' x"); }, gives("' x\r\n" + kCounter)},
    {"InsertLines(3, x) appends", [](ObjectModel& m) { return afterInsert(m, 3, "' x"); }, gives(kCounter + "\r\n' x")},
    {"InsertLines(2, a CR LF b)", [](ObjectModel& m) { return afterInsert(m, 2, "a\r\nb"); },
     gives("Option Explicit\r\na\r\nb\r\nPrivate mCount As Long")},
    {"InsertLines(2, a CR LF)", [](ObjectModel& m) { return afterInsert(m, 2, "a\r\n"); },
     gives("Option Explicit\r\na\r\nPrivate mCount As Long")},
    {"InsertLines(2, a CR b LF c)", [](ObjectModel& m) { return afterInsert(m, 2, "a\rb\nc"); },
     gives("Option Explicit\r\na\r\nb\r\nc\r\nPrivate mCount As Long")},
    {"InsertLines(2, nothing)", [](ObjectModel& m) { return afterInsert(m, 2, ""); },
     gives("Option Explicit\r\n\r\nPrivate mCount As Long")},
    {"InsertLines(0, x)", [](ObjectModel& m) { return afterInsert(m, 0, "x"); }, raises(9)},
    {"InsertLines(-1, x)", [](ObjectModel& m) { return afterInsert(m, -1, "x"); }, raises(9)},
    {"InsertLines(4, x)", [](ObjectModel& m) { return afterInsert(m, 4, "x"); }, raises(9)},
    {"InsertLines(4, x) leaves the module",
     [](ObjectModel& m) {
       const host::CodeModule counter = module(m, "Counter");
       // raisedBy catches the error inside the case, so that the case can give the number together
       // with the module's text. Left to check, the error alone would be compared.
       return str(raisedBy([&] { counter.InsertLines(4, "x"); }).number) + " " + whole(counter);
     },
     gives("9 " + kCounter)},
    {"InsertLines(1, x) into an empty module",
     [](ObjectModel& m) {
       const host::CodeModule empty = module(m, "frmEmpty");
       empty.InsertLines(1, "Option Explicit");
       return whole(empty);
     },
     gives("Option Explicit")},
    {"InsertLines(2, x) into an empty module",
     [](ObjectModel& m) {
       module(m, "frmEmpty").InsertLines(2, "x");
       // Reached only if nothing was raised; the outcome is then empty text without an error,
       // which does not match the expected 9.
       return std::string();
     },
     raises(9)},
    {"DeleteLines(1, 1)", [](ObjectModel& m) { return afterDelete(m, 1, 1); },
     gives("\r\nPublic Sub Work()\r\n    Beep\r\nEnd Sub")},
    {"DeleteLines(2, 3)", [](ObjectModel& m) { return afterDelete(m, 2, 3); }, gives("Option Explicit\r\nEnd Sub")},
    {"DeleteLines(1, 5)", [](ObjectModel& m) { return afterDelete(m, 1, 5); }, gives("")},
    {"DeleteLines(5, 1)", [](ObjectModel& m) { return afterDelete(m, 5, 1); },
     gives("Option Explicit\r\n\r\nPublic Sub Work()\r\n    Beep")},
    {"DeleteLines(3, 0)", [](ObjectModel& m) { return afterDelete(m, 3, 0); }, gives(kUtilities)},
    {"DeleteLines(4)", [](ObjectModel& m) { return afterDeleteOfOne(m, 4); },
     gives("Option Explicit\r\n\r\nPublic Sub Work()\r\nEnd Sub")},
    {"DeleteLines(0, 1)", [](ObjectModel& m) { return afterDelete(m, 0, 1); }, raises(9)},
    {"DeleteLines(6, 1)", [](ObjectModel& m) { return afterDelete(m, 6, 1); }, raises(9)},
    {"DeleteLines(6, 0)", [](ObjectModel& m) { return afterDelete(m, 6, 0); }, raises(9)},
    {"DeleteLines(4, 3)", [](ObjectModel& m) { return afterDelete(m, 4, 3); }, raises(9)},
    {"DeleteLines(1, -1)", [](ObjectModel& m) { return afterDelete(m, 1, -1); }, raises(5)},
    {"DeleteLines(4, 3) leaves the module",
     [](ObjectModel& m) {
       const host::CodeModule utilities = module(m, "Utilities");
       return str(raisedBy([&] { utilities.DeleteLines(4, 3); }).number) + " " + whole(utilities);
     },
     gives("9 " + kUtilities)},
    {"DeleteLines(1, 1) of an empty module",
     [](ObjectModel& m) {
       module(m, "frmEmpty").DeleteLines(1, 1);
       return std::string();
     },
     raises(9)},
    {"ReplaceLine(4, x)", [](ObjectModel& m) { return afterReplace(m, 4, "    Debug.Print"); },
     gives("Option Explicit\r\n\r\nPublic Sub Work()\r\n    Debug.Print\r\nEnd Sub")},
    {"ReplaceLine(1, nothing)", [](ObjectModel& m) { return afterReplace(m, 1, ""); },
     gives("\r\n\r\nPublic Sub Work()\r\n    Beep\r\nEnd Sub")},
    {"ReplaceLine(5, a CR LF b)", [](ObjectModel& m) { return afterReplace(m, 5, "    Beep\r\nEnd Sub"); },
     gives("Option Explicit\r\n\r\nPublic Sub Work()\r\n    Beep\r\n    Beep\r\nEnd Sub")},
    {"ReplaceLine(2, a CR b LF c)", [](ObjectModel& m) { return afterReplace(m, 2, "a\rb\nc"); },
     gives("Option Explicit\r\na\r\nb\r\nc\r\nPublic Sub Work()\r\n    Beep\r\nEnd Sub")},
    {"ReplaceLine(0, x)", [](ObjectModel& m) { return afterReplace(m, 0, "x"); }, raises(9)},
    {"ReplaceLine(6, x)", [](ObjectModel& m) { return afterReplace(m, 6, "x"); }, raises(9)},
    {"ReplaceLine(1, x) of an empty module",
     [](ObjectModel& m) {
       module(m, "frmEmpty").ReplaceLine(1, "x");
       return std::string();
     },
     raises(9)},
};

// Components are found by a position from 1 to 8 or by name in any case. Everything else tried, an
// unknown or empty name, 0, 9 or an Empty Variant, raises 9. The 9 passed as Count + 1 is written
// out, so it must follow the size of kProject.
const Case kComponents[] = {
    {"ActiveVBProject", [](ObjectModel& m) { return kind(m.vbe().ActiveVBProject()); }, gives("an object")},
    {"Count", [](ObjectModel& m) { return str(components(m).Count()); }, gives("8")},
    {"Item(i).Name",
     [](ObjectModel& m) { return everyComponent(m, [](const host::VBComponent& c) { return c.Name(); }); },
     gives("Utilities,Counter,frmMain,frmEmpty,mdiMain,ppgOptions,ucGrid,UserForm1")},
    {"Item(i).Type",
     [](ObjectModel& m) { return everyComponent(m, [](const host::VBComponent& c) { return str(c.Type()); }); },
     gives("1,2,5,5,6,7,8,3")},
    {"Item(i).CodeModule.Name",
     [](ObjectModel& m) { return everyComponent(m, [](const host::VBComponent& c) { return c.CodeModule().Name(); }); },
     gives("Utilities,Counter,frmMain,frmEmpty,mdiMain,ppgOptions,ucGrid,UserForm1")},
    {"Item(i).Designer",
     [](ObjectModel& m) { return everyComponent(m, [](const host::VBComponent& c) { return kind(c.Designer()); }); },
     gives("Nothing,Nothing,an object,an object,an object,an object,an object,an object")},
    {"Item(name)", [](ObjectModel& m) { return component(m, "Counter").Name(); }, gives("Counter")},
    {"Item(name) without regard to case", [](ObjectModel& m) { return component(m, "cOUNTER").Name(); },
     gives("Counter")},
    {"Item(an Integer)", [](ObjectModel& m) { return components(m).Item(vb::Variant(vb::Integer{2})).Name(); },
     gives("Counter")},
    {"Item(unknown name)", [](ObjectModel& m) { return component(m, "Nowhere").Name(); }, raises(9)},
    {"Item(empty name)", [](ObjectModel& m) { return component(m, "").Name(); }, raises(9)},
    {"Item(0)", [](ObjectModel& m) { return components(m).Item(vb::Variant(0)).Name(); }, raises(9)},
    {"Item(Count + 1)", [](ObjectModel& m) { return components(m).Item(vb::Variant(9)).Name(); }, raises(9)},
    {"Item(Empty)", [](ObjectModel& m) { return components(m).Item(vb::Variant()).Name(); }, raises(9)},
};

// Two name lookups differ in case: Properties.Item finds "nAME", while HasControlNamed does not
// find "CMD" for cmd. HasControlNamed shows as 1 or 0, because str takes a Long. Item(6) is one
// past the five controls of frmMain. For the forms-designer form the designer exists, but both
// members tried on it raise 438.
const Case kDesigners[] = {
    {"VBControls names", [](ObjectModel& m) { return everyControl(controls(m, "frmMain")); },
     gives("fraOptions,chkVerbose,cmd,cmd,txtName")},
    {"VBControls of an MDI form", [](ObjectModel& m) { return everyControl(controls(m, "mdiMain")); },
     gives("picStatus")},
    {"VBControls of a property page", [](ObjectModel& m) { return everyControl(controls(m, "ppgOptions")); },
     gives("txtCaption")},
    {"VBControls of a user control", [](ObjectModel& m) { return everyControl(controls(m, "ucGrid")); },
     gives("lblCaption")},
    {"VBControls.Count of a form without controls", [](ObjectModel& m) { return str(controls(m, "frmEmpty").Count()); },
     gives("0")},
    {"VBControls.Item(1) of a form without controls",
     [](ObjectModel& m) { return nameOf(controls(m, "frmEmpty").Item(1)); }, raises(9)},
    {"VBControls.Item(0)", [](ObjectModel& m) { return nameOf(controls(m, "frmMain").Item(0)); }, raises(9)},
    {"VBControls.Item(Count + 1)", [](ObjectModel& m) { return nameOf(controls(m, "frmMain").Item(6)); }, raises(9)},
    {"Properties.Item(name) without regard to case",
     [](ObjectModel& m) { return controls(m, "frmMain").Item(3).Properties().Item("nAME").Value().toString(); },
     gives("cmd")},
    {"Properties.Item(unknown)",
     [](ObjectModel& m) { return controls(m, "frmMain").Item(1).Properties().Item("Nowhere").Value().toString(); },
     raises(9)},
    {"Designer of a forms-designer form", [](ObjectModel& m) { return kind(component(m, "UserForm1").Designer()); },
     gives("an object")},
    {"VBControls of a forms-designer form", [](ObjectModel& m) { return kind(controls(m, "UserForm1")); }, raises(438)},
    {"HasControlNamed", [](ObjectModel& m) { return str(component(m, "frmMain").Designer().HasControlNamed("cmd")); },
     gives("1")},
    {"HasControlNamed with another case",
     [](ObjectModel& m) { return str(component(m, "frmMain").Designer().HasControlNamed("CMD")); }, gives("0")},
    {"HasControlNamed on a forms-designer form",
     [](ObjectModel& m) { return str(component(m, "UserForm1").Designer().HasControlNamed("cmd")); }, raises(438)},
};

// A new model has no code window open, so ActiveCodePane is Nothing until a case opens one.
// Reading on through that Nothing raises 91 with the project's name as its source, not VBIDE.
const Case kCodePanes[] = {
    {"ActiveCodePane before any code window", [](ObjectModel& m) { return kind(m.vbe().ActiveCodePane()); },
     gives("Nothing")},
    {"ActiveCodePane.CodeModule before any code window",
     [](ObjectModel& m) { return m.vbe().ActiveCodePane().CodeModule().Name(); }, raises(91, "Quendrilax")},
    {"ActiveCodePane.CodeModule",
     [](ObjectModel& m) {
       m.openCodePane("Counter");
       return m.vbe().ActiveCodePane().CodeModule().Name();
     },
     gives("Counter")},
    {"ActiveCodePane.CodeModule is the component's",
     [](ObjectModel& m) {
       m.openCodePane("Counter");
       // Compares the objects under the two wrappers, not the wrappers, reached once through the
       // pane and once through the component.
       return same(m.vbe().ActiveCodePane().CodeModule().object(), module(m, "Counter").object());
     },
     gives("the same")},
    {"the last code window opened is active",
     [](ObjectModel& m) {
       m.openCodePane("Counter");
       // Opened while Counter's window is still open, so the result shows that the latest one wins
       // and not merely that one exists.
       m.openCodePane("frmMain");
       return m.vbe().ActiveCodePane().CodeModule().Name();
     },
     gives("frmMain")},
    {"a component's code window opened again",
     [](ObjectModel& m) {
       m.openCodePane("Counter");
       // Kept while frmMain takes over as the active window; opening Counter again must then bring
       // back this same pane object, not make a second one for the component.
       const vb::Variant first = m.vbe().ActiveCodePane().object();
       m.openCodePane("frmMain");
       m.openCodePane("Counter");
       return same(m.vbe().ActiveCodePane().object(), first);
     },
     gives("the same")},
    {"ActiveCodePane after the code windows closed",
     [](ObjectModel& m) {
       m.openCodePane("Counter");
       m.closeCodePanes();
       return kind(m.vbe().ActiveCodePane());
     },
     gives("Nothing")},
};

// Failures here raise 5, even for an unknown name, where the component and property collections
// raise 9.
const Case kMenus[] = {
    {"CommandBars.Item(Add-Ins)", [](ObjectModel& m) { return kind(addIns(m)); }, gives("an object")},
    {"CommandBars.Item without regard to case",
     [](ObjectModel& m) { return kind(m.vbe().CommandBars().Item("add-ins")); }, gives("an object")},
    {"CommandBars.Item(unknown)", [](ObjectModel& m) { return kind(m.vbe().CommandBars().Item("Nowhere")); },
     raises(5)},
    {"Controls.Add(1) and its Caption",
     [](ObjectModel& m) {
       const host::CommandBarControl control = entry(m);
       control.setCaption("Quendrilax");
       // Reads the caption back by name from the object itself, so the value comes from the model
       // and not from anything the wrapper might hold.
       return automation::get(control.object(), "Caption").toString();
     },
     gives("Quendrilax")},
    {"Controls.Add of no button", [](ObjectModel& m) { return kind(addIns(m).AddControl(10)); }, raises(5)},
    {"Delete twice",
     [](ObjectModel& m) {
       // Both calls go to this one control. Calling entry a second time would add a fresh entry,
       // which could be deleted without an error.
       const host::CommandBarControl control = entry(m);
       control.Delete();
       control.Delete();
       return std::string();
     },
     raises(5)},
    {"Caption of a deleted entry",
     [](ObjectModel& m) {
       const host::CommandBarControl control = entry(m);
       control.Delete();
       // The control is still held after Delete, but its entry is gone, so using it raises 5.
       control.setCaption("Quendrilax");
       return std::string();
     },
     raises(5)},
    {"CommandBarEvents of one entry twice",
     [](ObjectModel& m) {
       const host::CommandBarControl control = entry(m);
       return same(eventsOf(m, control), eventsOf(m, control));
     },
     gives("the same")},
    {"CommandBarEvents of a deleted entry",
     [](ObjectModel& m) {
       const host::CommandBarControl control = entry(m);
       control.Delete();
       // eventsOf gives a bare Variant, so it is wrapped for kind to take it. The expected error
       // means that no event source is given for a deleted entry.
       return kind(host::ObjectWrapper(eventsOf(m, control)));
     },
     raises(5)},
    {"Advise and Unadvise",
     [](ObjectModel& m) {
       const vb::Variant source = eventsOf(m, entry(m));
       // The cookie is 1 because this is the first connection of a model made for this case alone.
       const vb::Long cookie = advise(source, vb::Variant(std::make_shared<Sink>()));
       automation::call(source, "Unadvise", {vb::Variant(cookie)});
       return str(cookie);
     },
     gives("1")},
    {"Unadvise twice",
     [](ObjectModel& m) {
       const vb::Variant source = eventsOf(m, entry(m));
       const vb::Long cookie = advise(source, vb::Variant(std::make_shared<Sink>()));
       automation::call(source, "Unadvise", {vb::Variant(cookie)});
       // The first Unadvise used the cookie up, so the second finds no connection under it and
       // raises 5.
       automation::call(source, "Unadvise", {vb::Variant(cookie)});
       return std::string();
     },
     raises(5)},
    {"Advise of no object", [](ObjectModel& m) { return str(advise(eventsOf(m, entry(m)), vb::Variant(3))); },
     raises(5)},
    {"Advise of Nothing", [](ObjectModel& m) { return str(advise(eventsOf(m, entry(m)), vb::Variant::nothing())); },
     raises(5)},
};

// One object model under test: make builds it from the component list, and name tells the two
// apart in test names and messages.
struct Model {
  const char* name;
  std::unique_ptr<ObjectModel> (*make)(const std::vector<ComponentSpec>&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a parameter
// would show as raw bytes.
void PrintTo(const Model& model, std::ostream* out) { *out << model.name; }

class Contract : public ::testing::TestWithParam<Model> {
 protected:
  // Runs before each test, since the case reading through a missing code pane expects this name as
  // the source of its error 91.
  void SetUp() override { vb::setProjectName("Quendrilax"); }

  // Each case on a model of its own, fresh from the project.
  void check(const auto& cases) const {
    for (const Case& c : cases) {
      // Many cases edit modules, menus or code windows. A model shared between them would make
      // each result depend on the cases before it.
      const std::unique_ptr<ObjectModel> model = GetParam().make(kProject);
      Outcome outcome;
      // The value is assigned inside the call, so it is set only if run returns; an error comes
      // back as the result of raisedBy instead.
      outcome.raised = raisedBy([&] { outcome.value = c.run(*model); });
      // raises() builds its outcome with empty text, so an outcome with an error must have empty
      // text too, or the two could not be equal.
      if (outcome.raised.number) outcome.value.clear();
      // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the statement
      // tells which row failed.
      EXPECT_EQ(outcome, c.expected) << c.statement;
    }
  }
};

// Each table is one test for each model, so a difference between the models shows as the same test
// passing under one name and failing under the other.
TEST_P(Contract, CodeModule) { check(kCodeModule); }
TEST_P(Contract, Components) { check(kComponents); }
TEST_P(Contract, Designers) { check(kDesigners); }
TEST_P(Contract, CodePanes) { check(kCodePanes); }
TEST_P(Contract, Menus) { check(kMenus); }

// Runs the five tests on both models, ten in all, under names such as
// BothObjectModels/Contract.Menus/InMemory. GoogleTest needs these suffixes to be unique and made
// of letters, digits or underscores, so a new Model must be named accordingly.
INSTANTIATE_TEST_SUITE_P(BothObjectModels, Contract,
                         ::testing::Values(Model{"InMemory", fakeModel}, Model{"Ide", realModel}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace object_model
