/*
 * Checks how procedure names are told apart as event procedures and how marker sections are kept,
 * dropped or commented out. The fake project from TemplateTest supplies the components, and tables
 * pair an input with its expected result. IntelligentSelectiveDelete decides by a procedure name
 * and its component, while SelectiveDelete decides by the component whose code pane is active, so
 * its tests must show a pane first. Errors are caught by raisedBy and compared by VB error number,
 * in places also by the source string that names the routine.
 */
#include "quendrilax/templates/sections.h"

#include "quendrilax/templates/template_fixture.h"
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {
namespace {

using host::fake::ClassModule;
using host::fake::Form;
using host::fake::MDIForm;
using host::fake::PropertyPage;
using host::fake::StdModule;
using host::fake::UserControl;

// An empty subclass gives these tests their own suite name while sharing the fake project.
class EventDrivenTest : public TemplateTest {};

// The part before the first underscore must equal, with case, the component's object word or a
// control's name. "Form_Load" gives "Form", which is the object word of a form but not of an MDI
// form, so mdi says False and mdiWithForm says True only through its control.
TEST_F(EventDrivenTest, ObjectWordsAndControlNames) {
  const host::VBComponent form = add("frmAddIn", Form, {"cmd", "cmd", "txt", "Form"});
  const host::VBComponent mdi = add("mdiMain", MDIForm);
  const host::VBComponent mdiWithForm = add("mdiOther", MDIForm, {"Form"});
  const host::VBComponent page = add("ppgOptions", PropertyPage);
  const host::VBComponent userControl = add("ucGrid", UserControl, {"UserControl"});
  const host::VBComponent userControlBare = add("ucList", UserControl);
  const host::VBComponent classModule = add("Connect", ClassModule);
  const host::VBComponent module = add("AddIn", StdModule);

  // The rows hold references to the components above, which therefore have to be named locals that
  // outlive the table.
  const struct {
    const char* name;
    const host::VBComponent& component;
    vb::Boolean expected;
  } cases[] = {
      {"Form_Load", form, vb::True},
      {"cmd_Click", form, vb::True},  // a control array shares one name
      {"txt_Change", form, vb::True},
      {"form_Load", form, vb::False},  // case matters
      {"CMD_Click", form, vb::False},
      {"DoIt", form, vb::False},      // no underscore
      {"_Private", form, vb::False},  // empty prefix
      {"Form_Load", mdi, vb::False},
      {"MDIForm_Load", mdi, vb::True},
      {"Form_Load", mdiWithForm, vb::True},  // through its control named Form
      {"PropertyPage_ApplyChanges", page, vb::True},
      {"UserControl_Resize", userControl, vb::True},
      {"UserControl_Resize", userControlBare, vb::False},
      {"MenuHandler_Click", classModule, vb::False},
      {"Form_Load", module, vb::False},
  };
  for (const auto& c : cases) EXPECT_EQ(EventDriven(c.name, c.component), c.expected) << c.name;
}

// "Form" is not the object word of an MDI form, so the answer hangs on the controls. The designer
// is swapped for one without them, and VB error 438 (property or method not supported) must come
// out with the routine's name as source.
TEST_F(EventDrivenTest, ADesignerWithoutControlsRaisesWithItsName) {
  auto component = vbe->project->add("frmOdd", MDIForm, {});
  component->designer = vb::Variant(std::make_shared<host::fake::BareDesigner>());
  const Raised r = raisedBy([&] { EventDriven("Form_Load", host::VBComponent(vb::Variant(component))); });
  EXPECT_EQ(r.number, 438);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.EventDriven");
}

class SectionsTest : public TemplateTest {
 protected:
  // Built while the fixture is constructed, which works because the base class has already created
  // vbe. It is therefore item 0 of the project's components, as the SelectiveDelete tests rely on.
  host::VBComponent form = add("frmAddIn", Form, {"cmd"});
  const std::string event = "cmd_Click";
  const std::string other = "DoIt";
};

// Markers vanish in both outcomes; only the text between them depends on the procedure. In
// "1%f2%f3%f4%f5" the pairs enclose 2 and 4, so an event gets 12345 and another procedure gets
// 135. A section inside a dropped one goes with it, and a lone "%" is plain text.
TEST_F(SectionsTest, EventAndOtherProcedures) {
  const struct {
    std::string text, forEvent, forOther;
  } cases[] = {
      {"no markers", "no markers", "no markers"},
      {"a%fb%fc", "abc", "ac"},
      {"a%Fb%Fc", "abc", "ac"},  // upper-case markers
      {"a%fb%Fc%mx%Md", "abcd", "acxd"},
      {"%f%f|%m%m", "|", "|"},              // empty sections vanish either way
      {"1%f2%f3%f4%f5", "12345", "135"},    // all sections, one per pass
      {"x%f a%mb%mc %fy", "x ac y", "xy"},  // %m inside %f
      {"%m a%fb%fc %m", "", " ac "},
      {"line %f\r\nkept%f\r\n", "line \r\nkept\r\n", "line \r\n"},
      {"50%", "50%", "50%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntelligentSelectiveDelete(c.text, event, form), c.forEvent) << c.text;
    EXPECT_EQ(IntelligentSelectiveDelete(c.text, other, form), c.forOther) << c.text;
  }
}

// A dropped section takes just what lies between its markers. The indentation before it and the
// line end after it stay, which is why each result holds a line of four blanks.
TEST_F(SectionsTest, DefaultFooterForAnEventAndAnotherProcedure) {
  const std::string footer = Templates::defaultText(Templates::Footer);
  EXPECT_EQ(IntelligentSelectiveDelete(footer, event, form),
            "\r\n    Exit %t\r\nErrorHandler:\r\n    ShowError \"\", msMODULE, sPROCEDURE\r\n    \r\n"
            "    Exit %t\r\n    Resume\r\n");
  EXPECT_EQ(IntelligentSelectiveDelete(footer, other, form),
            "\r\n    Exit %t\r\nErrorHandler:\r\n    \r\n    Err.Raise Number:=Err.Number, _\r\n"
            "            Source:=Err.Source & \"..\" & msMODULE & \".\" & sPROCEDURE, _\r\n"
            "            Description:=Err.Description\r\n    Exit %t\r\n    Resume\r\n");
}

// An odd number of markers of one kind fails for both sorts of procedure, even where the first two
// form a pair, as in "%f%fc%f".
TEST_F(SectionsTest, AMarkerWithoutPartnerRaisesFiveInEveryWay) {
  for (const std::string text : {"a%fb", "a%mb", "%f%fc%f", "%mx%m%m"}) {
    for (const std::string& name : {event, other}) {
      const Raised r = raisedBy([&] { IntelligentSelectiveDelete(text, name, form); });
      EXPECT_EQ(r.number, 5) << text << " " << name;
      EXPECT_EQ(r.source, "Quendrilax..frmAddIn.IntelligentSelectiveDelete") << text;
    }
  }
}

// What a run refuses a template for before it uses it: the marker that would raise 5.
TEST(UnpairedMarker, NamesTheMarkerThatWouldRaise) {
  const struct {
    std::string text, marker;
  } cases[] = {
      {"", ""},       {"%f a %f %M b %m", ""}, {"%fa%m%mb%f", ""}, {"a%fb", "%f"},
      {"a%Mb", "%m"}, {"%f%fc%f", "%f"},       {"%mx%m%m", "%m"},  {"%f a %f %m", "%m"},
  };
  for (const auto& c : cases) EXPECT_EQ(unpairedMarker(c.text), c.marker) << c.text;
}

// Positions count from 1 and must fit a 16-bit Integer, as must the position just past a closing
// marker. With 32,761 characters of padding the opening marker is at 32,762 and the closing one at
// 32,765, so 32,765 + 2 = 32,767 still fits. One more character makes 32,768 and raises 6.
TEST_F(SectionsTest, PositionsBeyondSixteenBitsOverflow) {
  const auto padded = [](size_t n) { return std::string(n, 'x') + "%fa%f"; };
  EXPECT_EQ(IntelligentSelectiveDelete(padded(32761), event, form),
            std::string(32761, 'x') + "a");                                                        // closing at 32,765
  EXPECT_EQ(raisedBy([&] { IntelligentSelectiveDelete(padded(32762), event, form); }).number, 6);  // 32,766 + 2
  EXPECT_EQ(raisedBy([&] { IntelligentSelectiveDelete(padded(32765), event, form); }).number, 6);  // closing beyond
  EXPECT_EQ(raisedBy([&] { IntelligentSelectiveDelete(padded(32767), other, form); }).number, 6);  // opening beyond
}

// In a form's module the opening "%m" turns into an apostrophe and the closing one disappears, so
// even an empty pair leaves "'". Elsewhere the "%m" text stays as live code.
TEST_F(SectionsTest, SelectiveDeleteDecidesByTheActiveComponent) {
  const std::string text = "a%fb%f\r\n    %mErr.Raise%m\r\n";
  vbe->showCodePane(vbe->project->components->items[0]);  // the form
  EXPECT_EQ(SelectiveDelete(text, VBInstance), "ab\r\n    'Err.Raise\r\n");
  EXPECT_EQ(SelectiveDelete("%m%m", VBInstance), "'");

  for (vb::Long type : {host::fake::MSForm, MDIForm}) {
    vbe->showCodePane(vbe->project->add('f' + std::to_string(type), type, {}));
    EXPECT_EQ(SelectiveDelete(text, VBInstance), "ab\r\n    'Err.Raise\r\n") << type;
  }
  // A property page counts with the plain modules here, although EventDriven does know its object
  // word.
  for (vb::Long type : {StdModule, ClassModule, PropertyPage}) {
    vbe->showCodePane(vbe->project->add('m' + std::to_string(type), type, {}));
    EXPECT_EQ(SelectiveDelete(text, VBInstance), "a\r\n    Err.Raise\r\n") << type;
  }
}

// Error 91 (object variable not set) comes even for a text without markers, so an active code pane
// is a precondition for each call. Once a pane is shown, an unpaired marker raises 5 as in the
// other routine.
TEST_F(SectionsTest, SelectiveDeleteWithoutCodePaneRaises) {
  const Raised r = raisedBy([&] { SelectiveDelete("text", VBInstance); });
  EXPECT_EQ(r.number, 91);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.SelectiveDelete");
  vbe->showCodePane(vbe->project->components->items[0]);
  EXPECT_EQ(raisedBy([&] { SelectiveDelete("%fx", VBInstance); }).number, 5);
}

}  // namespace
}  // namespace quendrilax
