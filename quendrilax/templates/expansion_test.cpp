/*
 * Checks expansion on three levels: SubstituteOne on plain strings, Substitute with components of
 * a fake host, and SplitTemplate against Substitute. Substitute fills in the values and then
 * resolves the %f and %m sections, asking the component whether the procedure is an event's;
 * errors raised there are followed out through each routine's name.
 */
#include "quendrilax/templates/expansion.h"

#include "platform/runtime/date.h"
#include "quendrilax/templates/sections.h"
#include "quendrilax/templates/template_fixture.h"
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {
namespace {

// In "A%n(" the match is at 1 and the inserted "A%n" is 3 long, so the search goes on at 4, at the
// "(", and the new %n stays.
TEST(SubstituteOne, ReplacesEveryOccurrenceFromTheLeft) {
  const struct {
    std::string text, old, replacement, expected;
  } cases[] = {
      {"plain text", "%n", "Foo", "plain text"},
      {"%n(%n) %n", "%n", "Foo", "Foo(Foo) Foo"},
      {"%%d", "%d", "May, 2024", "%May, 2024"},
      {"%N %n", "%n", "x", "%N x"},
      {"%n", "%n", "", ""},
      {"ä%nü", "%n", "é", "äéü"},
      {"A%n(", "%n", "A%n", "AA%n("},  // a name that holds its own placeholder
      {"%n%n", "%n", "%n%n", "%n%n%n%n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SubstituteOne(c.text, c.old, c.replacement), c.expected) << c.text;
}

class SubstituteTest : public TemplateTest {
 protected:
  host::VBComponent module = add("Module1", host::fake::StdModule);
  // The control "cmd" makes cmd_Click an event procedure in this component, though not in the
  // module.
  host::VBComponent form = add("frmAddIn", host::fake::Form, {"cmd"});
  // The format is spelled out instead of taken from kDateFormat, so a change of that constant
  // shows here.
  const std::string today = vb::FormatDate(vb::Now(), "mmmm, yyyy");
};

TEST_F(SubstituteTest, FillsInDateKindNameAndModule) {
  // %D and its like stay because placeholders match by case. Section markers do not: a %F or %M in
  // this text would be taken for one.
  EXPECT_EQ(Substitute("%d|%t|%n|%o|%D%T%N%O|%x", "DoIt", "Sub", module, vb::Variant("Module1")),
            today + "|Sub|DoIt|Module1|%D%T%N%O|%x");
  EXPECT_EQ(Substitute("no placeholders\r\n", "DoIt", "Sub", module, vb::Variant("Module1")), "no placeholders\r\n");
  // The module name arrives as a general value.
  EXPECT_EQ(Substitute("%o", "", "", module, vb::Variant(static_cast<vb::Long>(42))), "42");
}

TEST_F(SubstituteTest, ModuleHeaderWithEmptyNameAndKind) {
  EXPECT_EQ(Substitute("[%t][%n]" + Templates::defaultText(Templates::Module), "", "", module, vb::Variant("Module1")),
            "[][]Private Const msMODULE As String = \"Module1\"\r\n");
}

TEST_F(SubstituteTest, DefaultHeaderAndFooterForAProcedure) {
  EXPECT_EQ(Substitute(Templates::defaultText(Templates::Header), "DoIt", "Sub", module, vb::Variant("Module1")),
            "\t' Author:  Some Programmer - " + today +
                "\r\n\t'\r\n\tCONST sPROCEDURE As String = \"DoIt\"\r\n\r\n\tOn Error Goto ErrorHandler\r\n");
  const std::string footer =
      Substitute(Templates::defaultText(Templates::Footer), "cmd_Click", "Sub", form, vb::Variant("frmAddIn"));
  EXPECT_EQ(footer,
            "\r\n    Exit Sub\r\nErrorHandler:\r\n    ShowError \"\", msMODULE, sPROCEDURE\r\n    \r\n"
            "    Exit Sub\r\n    Resume\r\n");
}

TEST_F(SubstituteTest, ASectionErrorTravelsUpWithBothNames) {
  // The marker at position 1 finds no second %f, so nothing can be cut out and error 5 is raised.
  const Raised r = raisedBy([&] { Substitute("%fShowError", "cmd_Click", "Sub", form, vb::Variant("frmAddIn")); });
  EXPECT_EQ(r.number, 5);
  EXPECT_EQ(r.description, "Invalid procedure call or argument");
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.IntelligentSelectiveDelete..frmAddIn.Substitute");
}

TEST_F(SubstituteTest, AHostErrorOfTheEventTestTravelsUp) {
  // In an MDI form the prefix "Form" is not the form's own, so the designer is asked for a control
  // of that name, and this one raises. The text "x" has no markers, yet each pass makes the event
  // test first.
  auto odd = vbe->project->add("frmOdd", host::fake::MDIForm, {});
  odd->designer = vb::Variant(std::make_shared<host::fake::BareDesigner>());
  const Raised r = raisedBy(
      [&] { Substitute("x", "Form_Load", "Sub", host::VBComponent(vb::Variant(odd)), vb::Variant("frmOdd")); });
  EXPECT_EQ(r.number, 438);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.EventDriven..frmAddIn.IntelligentSelectiveDelete..frmAddIn.Substitute");
}

// The split gives Substitute's text wherever it gives one, for every kind of template, and
// gives one for the plain templates and names every module has.
TEST_F(SubstituteTest, ASplitTemplateExpandsAsSubstituteDoes) {
  // Values can make markers: "%%n" with the name "fo" becomes "%fo", which holds a %f, so the
  // split declines "%%". The last two texts try its limit of 32000. The 31990 one counts 31995
  // with the name as one byte; "DoIt" makes it 31998 and is expanded, the name of 40 letters makes
  // it 32034 and is declined.
  const std::string templates[] = {
      Templates::defaultText(Templates::Header),
      Templates::defaultText(Templates::Footer),
      "%n %t %o %d %n%n",
      "%f[%n]%f%m<%n>%m%F%t%F",
      "%fx%mno%f pair%m",
      "%f unpaired",
      "%%n %%t %%o",
      "100% %n%",
      "caf\xC3\xA9 %n",
      "\x01%n\x02",
      std::string(32100, 'x') + "%f%n%f",
      std::string(31990, 'x') + "%f%n%f",
  };
  const struct {
    std::string name, kind;
    host::VBComponent component;
  } procedures[] = {
      {"DoIt", "Sub", module},
      {"cmd_Click", "Sub", form},
      {"Form_Load", "Function", form},
      {"Total%", "Function", module},
      {"fo", "Sub", module},
      {"Ren\xC3\xA9", "Property", module},
      {std::string(40, 'n'), "Sub", form},
  };
  const auto substituted = [&](const std::string& text, const auto& p) -> std::optional<std::string> {
    try {
      return Substitute(text, p.name, p.kind, p.component, vb::Variant("Module1"));
    } catch (const vb::Error&) {
      // A raise becomes nothing, which equals no text: a split that gave one here would fail the
      // comparison.
      return std::nullopt;
    }
  };
  for (const std::string& text : templates) {
    for (const auto& p : procedures) {
      // The split is told what Substitute finds out for itself, so both keep the same sections.
      const bool event = EventDriven(p.name, p.component) != vb::False;
      const std::optional<std::string> split = SplitTemplate(text, p.kind, event, "Module1").expand(p.name, today);
      if (split) {
        EXPECT_EQ(split, substituted(text, p)) << text.substr(0, 40) << " " << p.name;
      }
    }
  }
  // The loop above passes over a split that gives nothing, so one that always declined would go
  // unnoticed; here the default templates must yield a text.
  for (int index : {Templates::Header, Templates::Footer})
    for (const bool event : {false, true})
      EXPECT_TRUE(SplitTemplate(Templates::defaultText(index), "Sub", event, "Module1").expand("DoIt", today));
}

}  // namespace
}  // namespace quendrilax
