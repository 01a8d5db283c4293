/*
 * Runs DoIt on fake modules and compares the resulting lines and feedback with the expected ones.
 * Modules made with open become the active code window, which a call without a module name works
 * on; those made with add are reached by name. The expected text is put together by join from
 * header and footer, and completion builds the closing message whose three counts tell what one
 * call inserted. Several tests call DoIt again on the same module, because a later call must
 * recognise the lines of an earlier one and not insert them twice.
 */
#include "processing/module_processing.h"

#include "processing/processing_fixture.h"

namespace quendrilax {
namespace {

// Seven lines with one Sub and one Function, and no module header. A full run adds 1 + 2 * (6 +
// 10) = 33 lines.
const Lines kModule1 = {
    "Option Explicit",
    "Public Sub Increment()",
    "    mCount = mCount + 1",
    "End Sub",
    "Private Function Twice(ByVal x As Long) As Long",
    "    Twice = 2 * x",
    "End Function",
};

class DoItTest : public ProcessingTest {
 protected:
  // The six lines expected below a declaration. The first is the marker comment, by which a later
  // run sees that the procedure already has its header.
  Lines header(const std::string& name) const {
    return {"\t'", "\t' Author:  Some Programmer - " + today, "\t'",
            "\tCONST sPROCEDURE As String = \"" + name + "\"", "", "\tOn Error Goto ErrorHandler"};
  }
  // Eight lines for an event procedure, which shows the error, and ten for others, which raise it
  // again. The marker comes last because the search for an existing footer looks at the line
  // directly above the closing one.
  static Lines footer(const std::string& kind, bool event) {
    Lines lines{"", "    Exit " + kind, "ErrorHandler:"};
    if (event) {
      lines.insert(lines.end(), {"    ShowError \"\", msMODULE, sPROCEDURE", "    "});
    } else {
      lines.insert(lines.end(), {"    ", "    Err.Raise Number:=Err.Number, _",
                                 "            Source:=Err.Source & \"..\" & msMODULE & \".\" & sPROCEDURE, _",
                                 "            Description:=Err.Description"});
    }
    lines.insert(lines.end(), {"    Exit " + kind, "    Resume", "\t'"});
    return lines;
  }
  static Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  std::string completion(const std::string& module, int m, int h, int f) const {
    return module + " Complete.  Module:" + std::to_string(m) + ", Headers:" + std::to_string(h) +
           ", Footers:" + std::to_string(f);
  }
  void run(vb::Boolean bSkipHeader = vb::False, vb::Boolean bSkipFooter = vb::False) {
    DoIt(window, std::nullopt, bSkipHeader, bSkipFooter);
  }
};

TEST_F(DoItTest, NoActiveCodeWindow) {
  // The module is added but not opened, so the project has a module and still no active code
  // window.
  const auto module1 = add("Module1", kModule1);
  run();
  EXPECT_EQ(feedback, Lines{"No active code window."});
  EXPECT_EQ(module1->module->lines(), kModule1);
}

TEST_F(DoItTest, Module1GetsItsHeadersAndFootersOnceOnly) {
  const auto module1 = open("Module1", kModule1);
  run();
  const Lines expected = join({{"Private Const msMODULE As String = \"Module1\"", "Option Explicit",
                                "Public Sub Increment()"},
                               header("Increment"),
                               {"    mCount = mCount + 1"},
                               footer("Sub", false),
                               {"End Sub", "Private Function Twice(ByVal x As Long) As Long"},
                               header("Twice"),
                               {"    Twice = 2 * x"},
                               footer("Function", false),
                               {"End Function"}});
  EXPECT_EQ(module1->module->lines(), expected);
  EXPECT_EQ(feedback, (Lines{"Working on Module1", completion("Module1", 1, 2, 2)}));

  feedback.clear();
  run();
  EXPECT_EQ(module1->module->lines(), expected);
  EXPECT_EQ(feedback, (Lines{"Working on Module1", completion("Module1", 0, 0, 0)}));
}

TEST_F(DoItTest, EventProceduresReportAndOthersRaise) {
  // The form has a control named cmd, which makes cmd_Click an event procedure; Helper belongs to
  // no control. Both bodies are empty, so each footer follows its header directly.
  const auto form = open("frmMain", {"Private Sub cmd_Click()", "End Sub", "Private Sub Helper()", "End Sub"},
                         host::fake::Form, {"cmd"});
  run();
  EXPECT_EQ(form->module->lines(),
            join({{"Private Const msMODULE As String = \"frmMain\"", "Private Sub cmd_Click()"}, header("cmd_Click"),
                  footer("Sub", true), {"End Sub", "Private Sub Helper()"}, header("Helper"), footer("Sub", false),
                  {"End Sub"}}));
}

TEST_F(DoItTest, ANamedModuleOfTheProject) {
  // This module is the active one, so the result shows that a given name takes precedence over the
  // active window.
  open("Other", {"Sub A()", "End Sub"});
  const auto module1 = add("Module1", kModule1);
  DoIt(window, std::string("Module1"), vb::False, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 2));
  // 7 + 1 + 2 * (6 + 10) = 40 lines.
  EXPECT_EQ(module1->module->lines().size(), kModule1.size() + 1 + 2 * (6 + 10));

  // The host's error for an unknown name passes through DoIt, which keeps the number and appends
  // its own name to the source.
  const Raised r = raisedBy([&] { DoIt(window, std::string("Nowhere"), vb::False, vb::False); });
  EXPECT_EQ(r.number, 9);
  EXPECT_EQ(r.source, "VBIDE..frmAddIn.DoIt");
}

TEST_F(DoItTest, HeaderOnlyThenFooterOnly) {
  const auto module1 = open("Module1", kModule1);
  run(vb::False, vb::True);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 0));
  // The headers of the first call do not hinder the footers: the line above "End Sub" is still
  // code, not a comment.
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 2));
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));

  const auto module2 = open("Module2", kModule1);
  // The skip flags govern procedures alone, so the module header is inserted and counted even
  // here.
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module2", 1, 0, 2));
  // Index 3 follows the module header, "Option Explicit" and the declaration, so the body comes at
  // once with no header between.
  EXPECT_EQ(module2->module->lines()[3], "    mCount = mCount + 1");
}

TEST_F(DoItTest, ExistingCommentsCountAsHeadersAndFooters) {
  // The module header is present, and each procedure has a comment as its first body line and
  // another directly above its closing line. Blanks and tabs before the apostrophe do not matter,
  // so there is nothing to insert.
  const Lines lines{"Private Const msMODULE As String = \"Module1\"",
                    "Sub Commented()",
                    "  ' already documented",
                    "    x = 1",
                    "\t' already closed",
                    "End Sub",
                    "Sub BlankMarkers()",
                    "    '",  // a marker whose tab came back as blanks
                    "    x = 1",
                    "    '",
                    "End Sub"};
  const auto module1 = open("Module1", lines);
  run();
  EXPECT_EQ(module1->module->lines(), lines);
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));
}

TEST_F(DoItTest, AnEmptyModuleGetsTheModuleHeaderOnly) {
  const auto module1 = open("Module1", {});
  run();
  EXPECT_EQ(module1->module->lines(), Lines{"Private Const msMODULE As String = \"Module1\""});
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 0, 0));
}

TEST_F(DoItTest, TheWalkStartsAtAnExistingModuleHeader) {
  const auto module1 = open("Module1", {"Sub Above()", "End Sub", "PRIVATE CONST MSMODULE AS STRING = \"MODULE1\"",
                                        "Sub Below()", "End Sub"});
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 1, 1));
  EXPECT_EQ(module1->module->lines()[1], "End Sub");
}

TEST_F(DoItTest, AModuleHeaderOfSeveralLinesIsFoundWhereItsLinesFollowEachOther) {
  templates.txt(Templates::Module) = "' Module %o\r\n' Generated\r\n";
  // Both lines of the header are present but apart, which does not count as a header. A complete
  // one is therefore inserted at the top, above the old first line.
  const auto module1 = open("Module1", {"' module module1", "Sub A()", "End Sub", "' Generated"});
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
  const Lines once = module1->module->lines();
  EXPECT_EQ(Lines(once.begin(), once.begin() + 3), (Lines{"' Module Module1", "' Generated", "' module module1"}));

  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));
  EXPECT_EQ(module1->module->lines(), once);

  // Without a final line end the last line needs only to begin with the text.
  templates.txt(Templates::Module) = "' Module %o\r\n' Gen";
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));
}

TEST_F(DoItTest, AProcedureWithoutClosingLineEndsTheWalk) {
  const auto module1 = open("Module1", {"Sub A()", "    x = 1"});
  // With headers skipped, the zeros show the closing search alone: no "End Sub" is found, so no
  // footer goes in and the walk finishes normally.
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 0, 0));
}

TEST_F(DoItTest, AClosingLineBelowTheNextDeclarationIsNotThisProceduresOwn) {
  // The indented "End Sub" is not accepted as a closing line. The next one in the first column
  // lies below the declaration of Next, so Indented gets a header but no footer, which gives two
  // headers and one footer.
  const auto module1 = open("Module1", {"Sub Indented()", "    x = 1", "    End Sub", "Sub Next()", "End Sub"});
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 1));
  EXPECT_EQ(module1->module->lines(),
            join({{"Private Const msMODULE As String = \"Module1\"", "Sub Indented()"}, header("Indented"),
                  {"    x = 1", "    End Sub", "Sub Next()"}, header("Next"), footer("Sub", false), {"End Sub"}}));
}

TEST_F(DoItTest, SingleLineProceduresGetNothing) {
  // The first four procedures close on their declaration line. The closing word may differ in case
  // and be followed by blanks or a comment. In Two, "End Function" is of the wrong kind and is
  // passed over, and the next colon leads to "End Sub". NotOne has code behind its colon but no
  // closing, so it is treated as a normal procedure.
  const Lines lines{"Public Sub Execute(ByVal x As Long): End Sub",
                    "Private Function F() As Long: F = 1: end function   ' one-liner",
                    "Property Get P() As Long: P = 1: End Property",
                    "Sub Two(): x = 1: End Function: End Sub'note",
                    "Sub NotOne(): x = 1",
                    "End Sub"};
  const auto module1 = open("Module1", lines);
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
  const Lines after = module1->module->lines();
  // Index 0 is the module header; the next five lines must be unchanged, and the header of NotOne
  // starts at index 6.
  EXPECT_EQ(Lines(after.begin() + 1, after.begin() + 6), Lines(lines.begin(), lines.begin() + 5));
  EXPECT_EQ(after[6], "\t'");
}

TEST_F(DoItTest, ContinuedDeclarationsGetTheirHeaderBelowTheLastLine) {
  const auto module1 = open("Module1", {"Public Function Sum(ByVal a As Long, _", "                    ByVal b As Long) As Long",
                                        "    Sum = a + b", "End Function"});
  run();
  const Lines after = module1->module->lines();
  ASSERT_GT(after.size(), 5u);
  // The declaration fills indexes 1 and 2 below the module header. The procedure header has to
  // wait for the end of the continuation, since lines put between its parts would split the
  // statement.
  EXPECT_EQ(after[2], "                    ByVal b As Long) As Long");
  EXPECT_EQ(after[3], "\t'");
  EXPECT_EQ(after[6], "\tCONST sPROCEDURE As String = \"Sum\"");
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
}

TEST_F(DoItTest, ADeclarationOnTheLastLineEndsTheCallWithNine) {
  const auto module1 = open("Module1", {"Sub Last()"});
  const Raised r = raisedBy([&] { run(); });
  EXPECT_EQ(r.number, 9);
  EXPECT_EQ(r.source, "VBIDE..frmAddIn.DoIt");
  // The module header went in before the error and is not taken back.
  EXPECT_EQ(module1->module->lines(), (Lines{"Private Const msMODULE As String = \"Module1\"", "Sub Last()"}));
  EXPECT_EQ(feedback, Lines{"Working on Module1"});
}

// A host error in a scanner routine leaves DoIt with both names in its source, innermost first.
TEST_F(DoItTest, ScannerErrorsTravelUpThroughDoIt) {
  const std::string moduleHeader = "Private Const msMODULE As String = \"Module1\"";
  const struct {
    Lines lines;
    vb::Long unreadable;
    std::string source;
  } cases[] = {
      {{"Option Explicit"}, 1, "VBIDE..frmAddIn.Find..frmAddIn.DoIt"},                 // the module-header search
      {{moduleHeader, "Option Explicit"}, 2, "VBIDE..frmAddIn.FindUm..frmAddIn.DoIt"},  // the walk
  };
  for (const auto& c : cases) {
    const auto module1 = open("Module1", c.lines);
    module1->module->unreadableLine = c.unreadable;
    const Raised r = raisedBy([&] { run(); });
    EXPECT_EQ(r.number, 440) << c.source;
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(module1->module->lines(), c.lines);
    // The next case opens a module of the same name, so this one has to leave the project first.
    vbe->project->components->items.clear();
  }
}

TEST_F(DoItTest, ABrokenTemplateEndsTheCallAndKeepsWhatWasInserted) {
  templates.txt(Templates::Footer) = "%fShowError\r\n";
  // The footer is expanded before its lines are inserted, so the first procedure keeps its header
  // and gets no part of a footer. The second procedure is not reached: 7 + 1 + 6 = 14 lines.
  const auto module1 = open("Module1", kModule1);
  const Raised r = raisedBy([&] { run(); });
  EXPECT_EQ(r.number, 5);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.IntelligentSelectiveDelete..frmAddIn.Substitute..frmAddIn.DoIt");
  EXPECT_EQ(module1->module->lines().size(), kModule1.size() + 1 + 6);  // module header and one header
  EXPECT_EQ(feedback, Lines{"Working on Module1"});
}

TEST_F(DoItTest, CountersOverflowBeyondSixteenBits) {
  templates.txt(Templates::Header) = "";
  Lines lines;
  // A vb::Integer ends at 32767, so counting the header of the 32768th procedure raises error 6.
  // The empty template reduces each header to its marker line, and footers are skipped.
  for (int i = 0; i < 32768; ++i) lines.insert(lines.end(), {"Sub P" + std::to_string(i) + "()", "End Sub"});
  open("Module1", std::move(lines));
  const Raised r = raisedBy([&] { run(vb::False, vb::True); });
  EXPECT_EQ(r.number, 6);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.DoIt");
}

// Every line is read a bounded number of times, also when no procedure has a closing line in
// the first column: processing stays linear in the module's size.
TEST_F(DoItTest, ReadsGrowLinearlyWithTheModule) {
  const auto readsFor = [&](int procedures) {
    Lines lines;
    // The indented closing lines are not accepted, so each closing search must stop at the next
    // declaration. Without that bound, every search would read on to the end of the module.
    for (int i = 0; i < procedures; ++i) lines.insert(lines.end(), {"Sub P" + std::to_string(i) + "()", "  End Sub"});
    lines.push_back("' end");
    const auto component = open("M" + std::to_string(procedures), std::move(lines));
    run();
    return component->module->readCount();
  };
  const int small = readsFor(300);
  const int large = readsFor(3000);
  // Ten times as many procedures may cost less than eleven times the reads, which leaves a little
  // room for fixed costs. Quadratic growth would come to about a hundred times.
  EXPECT_LT(large, small * 11);
}

}  // namespace
}  // namespace quendrilax
