/*
 * Runs DoIt, SurveyIt, RemoveIt and PasteErrorHandler on modules held by a fake IDE, and compares
 * the module's lines and the status messages with what is expected. A test puts a module into the
 * fake project, with open where it must also be the active code pane and with add where it must
 * not, then runs a command and reads back the module's lines and the collected feedback. The
 * window, the templates, the fake project and the feedback list are shared state of the fixture,
 * so loops over cases reset what the next case would otherwise inherit. Many cases run twice,
 * because a second run must find what the first put in and add nothing. The tests of RemoveIt
 * build on those of DoIt: they process a module first and expect its former lines back.
 */
#include "quendrilax/processing/module_processing.h"

#include "platform/runtime/strings.h"
#include "quendrilax/host/read_cache.h"
#include "quendrilax/processing/error_routine.h"
#include "quendrilax/processing/processing_fixture.h"
#include "quendrilax/processing/scanner.h"

namespace quendrilax {
namespace {

// Two procedures with neither comments nor a module header, so a full run counts one module
// header, two headers and two footers. Tests below rely on these counts and on line positions in
// this list, so a line added here shifts their indexes.
const Lines kModule1 = {
    "Option Explicit",
    "Public Sub Increment()",
    "    mCount = mCount + 1",
    "End Sub",
    "Private Function Twice(ByVal x As Long) As Long",
    "    Twice = 2 * x",
    "End Function",
};

// Adds to the processing fixture the texts that the expectations are built from, and a short form
// of the call under test. TakeOutTest derives from it, so a change to run or join reaches the
// removal tests too.
class DoItTest : public ProcessingTest {
 protected:
  // Built with the fixture's own value of today, so that the expected header agrees with the
  // inserted one whatever day the tests run. With the default template it is six lines long, the
  // fourth being the sPROCEDURE constant and the sixth the On Error statement.
  Lines header(const std::string& name) const { return defaultHeader(name, today); }
  // Strings single lines and whole blocks together in order, so that an expected module reads from
  // top to bottom the way the processed one does.
  static Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  // The names part appears only for a count above zero, as in DoIt's own message: completion("M",
  // 0, 1, 1, 1) gives "M Complete.  Module:0, Headers:1, Footers:1, Names:1", while a count of 0
  // ends after the footers. The two blanks before "Module:" belong to the text compared.
  static std::string completion(const std::string& module, int m, int h, int f, int names = 0) {
    return module + " Complete.  Module:" + std::to_string(m) + ", Headers:" + std::to_string(h) +
           ", Footers:" + std::to_string(f) + (names > 0 ? ", Names:" + std::to_string(names) : "");
  }
  // Passes no module name, so it works on the module of the active code pane, which is the one
  // opened last. Without arguments it is a full run that puts in headers and footers; vb::True
  // leaves out the half it names.
  void run(vb::Boolean bSkipHeader = vb::False, vb::Boolean bSkipFooter = vb::False) {
    DoIt(window, std::nullopt, bSkipHeader, bSkipFooter);
  }
};

// The module is added but not shown, so there is no active pane to take a module from. The run
// must stop with this one message, without a "Working on" line before it, and must not fall back
// on the module that does exist.
TEST_F(DoItTest, NoActiveCodeWindow) {
  const auto module1 = add("Module1", kModule1);
  run();
  EXPECT_EQ(feedback, Lines{"No active code window."});
  EXPECT_EQ(module1->module->lines(), kModule1);
}

// A header goes directly below the declaration and a footer directly above the closing line, with
// the body untouched between them. The second run pins down that inserted blocks are recognised:
// the lines stay the same and all three counts are 0.
TEST_F(DoItTest, Module1GetsItsHeadersAndFootersOnceOnly) {
  const auto module1 = open("Module1", kModule1);
  run();
  const Lines expected =
      join({{"Private Const msMODULE As String = \"Module1\"", "Option Explicit", "Public Sub Increment()"},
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

  // Cleared so that the comparison below sees the messages of the second run alone.
  feedback.clear();
  run();
  EXPECT_EQ(module1->module->lines(), expected);
  EXPECT_EQ(feedback, (Lines{"Working on Module1", completion("Module1", 0, 0, 0)}));
}

// The form has a control named cmd, which makes cmd_Click an event procedure; Helper belongs to no
// control. The second argument of footer selects the text expected for each. Both bodies are
// empty, so header and footer stand directly next to each other.
TEST_F(DoItTest, EventProceduresReportAndOthersRaise) {
  const auto form = open("frmMain", {"Private Sub cmd_Click()", "End Sub", "Private Sub Helper()", "End Sub"},
                         host::fake::Form, {"cmd"});
  run();
  EXPECT_EQ(form->module->lines(), join({{"Private Const msMODULE As String = \"frmMain\"", "Private Sub cmd_Click()"},
                                         header("cmd_Click"),
                                         footer("Sub", true),
                                         {"End Sub", "Private Sub Helper()"},
                                         header("Helper"),
                                         footer("Sub", false),
                                         {"End Sub"}}));
}

// The active pane shows Other while the name asks for Module1, so the name must win over the pane.
TEST_F(DoItTest, ANamedModuleOfTheProject) {
  open("Other", {"Sub A()", "End Sub"});
  const auto module1 = add("Module1", kModule1);
  DoIt(window, std::string("Module1"), vb::False, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 2));
  // The 7 lines of kModule1, 1 module header, and for each of the two procedures a header of 6
  // lines and a footer of 10: 7 + 1 + 2 * 16 = 40.
  EXPECT_EQ(module1->module->lines().size(), kModule1.size() + 1 + size_t{2} * (6 + 10));

  // A name the project does not have ends in error 9, subscript out of range, and DoIt adds its
  // own name to the source on the way out.
  const Raised r = raisedBy([&] { DoIt(window, std::string("Nowhere"), vb::False, vb::False); });
  EXPECT_EQ(r.number, 9);
  EXPECT_EQ(r.source, "VBIDE..frmAddIn.DoIt");
}

// Each half can be put in by a run of its own. The module header goes in with whichever run comes
// first, so the second run reports 0 for it, and the full run afterwards finds both halves present
// and adds nothing.
TEST_F(DoItTest, HeaderOnlyThenFooterOnly) {
  const auto module1 = open("Module1", kModule1);
  run(vb::False, vb::True);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 0));
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 2));
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));

  // The other order on a fresh module: a run for footers alone also brings the module header.
  // Index 3 is the first body line, after the module header, Option Explicit and the declaration,
  // which shows that no header was put between.
  const auto module2 = open("Module2", kModule1);
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module2", 1, 0, 2));
  EXPECT_EQ(module2->module->lines()[3], "    mCount = mCount + 1");
}

// A comment on the first line of the body takes the header's place and one on the last line takes
// the footer's. With both taken nothing goes in, whether the comments are the user's or bare
// markers, and whether they are indented with tabs or blanks.
TEST_F(DoItTest, ExistingCommentsCountAsHeadersAndFooters) {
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

// With no line to walk over, the module header must still go in, and as the module's one line
// rather than followed by an empty one.
TEST_F(DoItTest, AnEmptyModuleGetsTheModuleHeaderOnly) {
  const auto module1 = open("Module1", {});
  run();
  EXPECT_EQ(module1->module->lines(), Lines{"Private Const msMODULE As String = \"Module1\""});
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 0, 0));
}

// Procedures above an existing module header are passed over: Above stays bare and Below gets its
// pair, hence one header and one footer. The header line is recognised although it is written in
// upper case, and the correction replaces the name between the quotes and keeps the rest of the
// line as the user has it.
TEST_F(DoItTest, TheWalkStartsAtAnExistingModuleHeader) {
  const auto module1 = open("Module1", {"Sub Above()", "End Sub", "PRIVATE CONST MSMODULE AS STRING = \"MODULE1\"",
                                        "Sub Below()", "End Sub"});
  run();
  // The header's name is the module's, written otherwise: it is brought up to date.
  EXPECT_EQ(feedback.back(), completion("Module1", 0, 1, 1, 1));
  EXPECT_EQ(module1->module->lines()[1], "End Sub");
  EXPECT_EQ(module1->module->lines()[2], "PRIVATE CONST MSMODULE AS STRING = \"Module1\"");
}

// Both lines of the template are present at first, but with a procedure between them, so they do
// not count as the header and a new one goes in at the top. On the next run the two lines follow
// each other and the header is found.
TEST_F(DoItTest, AModuleHeaderOfSeveralLinesIsFoundWhereItsLinesFollowEachOther) {
  templates.txt(Templates::Module) = "' Module %o\r\n' Generated\r\n";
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

// A footer needs a closing line to stand above. Without one the run ends normally: the module
// header is in, no footer is counted and no error is raised.
TEST_F(DoItTest, AProcedureWithoutClosingLineEndsTheWalk) {
  const auto module1 = open("Module1", {"Sub A()", "    x = 1"});
  run(vb::True, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 0, 0));
}

// The search for a closing line stops at the next declaration. If it ran on, NoEnd would take the
// End Sub that belongs to Next, and its footer would land in the wrong procedure.
TEST_F(DoItTest, AClosingLineBelowTheNextDeclarationIsNotThisProceduresOwn) {
  const auto module1 = open("Module1", {"Sub NoEnd()", "    x = 1", "Sub Next()", "End Sub"});
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
  EXPECT_EQ(module1->module->lines(),
            join({{"Private Const msMODULE As String = \"Module1\"", "Sub NoEnd()", "    x = 1", "Sub Next()"},
                  header("Next"),
                  footer("Sub", false),
                  {"End Sub"}}));
}

// Declarations and closing lines are recognised behind blanks or tabs. The inserted text keeps the
// template's own indentation and is not shifted to match the procedure, and the user's lines keep
// theirs.
TEST_F(DoItTest, IndentedProceduresGetTheirPairInPlace) {
  const auto module1 =
      open("Module1", {"  Sub Indented()", "    x = 1", "  End Sub", "\tFunction Tabbed() As Long", "\tEnd Function"});
  run();
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 2, 2));
  EXPECT_EQ(module1->module->lines(), join({{"Private Const msMODULE As String = \"Module1\"", "  Sub Indented()"},
                                            header("Indented"),
                                            {"    x = 1"},
                                            footer("Sub", false),
                                            {"  End Sub", "\tFunction Tabbed() As Long"},
                                            header("Tabbed"),
                                            footer("Function", false),
                                            {"\tEnd Function"}}));
}

// Which halves a procedure gets, by its lines and the flags. A full run gives both or
// neither, and a second full run adds nothing.
TEST_F(DoItTest, HeadersAndFootersGoInAsPairs) {
  // Full sets neither flag; the other two name the half that goes in, so each is run with the flag
  // that skips the opposite half.
  enum Mode { Full, HeaderOnly, FooterOnly };
  // Each case gives the body and the counts expected. A full run holds back the whole pair when
  // both places hold comments, the closing line is missing, or the procedure has its own handler
  // or ErrorHandler label. On Error Resume Next, GoTo 0 and GoTo -1 name no handler and do not
  // count. A run for one half applies just that half's test: a missing closing line does not stop
  // a header, and a handler under another label does not stop a footer, since it is the header
  // that brings the On Error statement and the footer that brings the ErrorHandler label.
  const struct {
    std::string what;
    Lines lines;
    Mode mode;
    int headers, footers;
  } cases[] = {
      {"plain", {"Sub A()", "    x = 1", "End Sub"}, Full, 1, 1},
      {"indented", {"  Sub A()", "    x = 1", "  End Sub"}, Full, 1, 1},
      {"tab-indented", {"\tPrivate Function F() As Long", "\t\tF = 1", "\tEnd Function"}, Full, 1, 1},
      {"empty body", {"Sub A()", "End Sub"}, Full, 1, 1},
      {"user comment first", {"Sub A()", "    ' does a thing", "    x = 1", "End Sub"}, Full, 1, 1},
      {"user comment last", {"Sub A()", "    x = 1", "    ' done", "End Sub"}, Full, 1, 1},
      {"comments in both places", {"Sub A()", "    ' a", "    x = 1", "\t' b", "End Sub"}, Full, 0, 0},
      {"one comment is both places", {"Sub A()", "  ' only", "End Sub"}, Full, 0, 0},
      {"no closing line", {"Sub A()", "    x = 1"}, Full, 0, 0},
      {"commented closing line", {"Sub A()", "    x = 1", "' End Sub"}, Full, 0, 0},
      {"closing line of another kind", {"Sub A()", "    x = 1", "End Function"}, Full, 0, 0},
      {"own ErrorHandler label", {"Sub A()", "    x = 1", "ErrorHandler:", "    Beep", "End Sub"}, Full, 0, 0},
      {"own label, other case, indented", {"Sub A()", "  errorHANDLER: Beep", "End Sub"}, Full, 0, 0},
      {"another label", {"Sub A()", "Retry:", "    x = 1", "End Sub"}, Full, 1, 1},
      {"numeric label", {"Sub A()", "10: x = 1", "20  x = 2", "End Sub"}, Full, 1, 1},
      {"named argument", {"Sub A()", "    Err.Raise _", "        ErrorHandler:=1", "End Sub"}, Full, 1, 1},
      {"own On Error GoTo", {"Sub A()", "    On Error GoTo Fail", "    Exit Sub", "Fail:", "End Sub"}, Full, 0, 0},
      {"own handler, any blanks, any case", {"Sub A()", "    on  error\tgoto Fail", "End Sub"}, Full, 0, 0},
      {"own handler behind a line number",
       {"Sub A()", "10  On Error GoTo 100", "100 Resume Next", "End Sub"},
       Full,
       0,
       0},
      {"own handler behind a label", {"Sub A()", "Start: On Error GoTo Fail", "End Sub"}, Full, 0, 0},
      {"On Error Resume Next", {"Sub A()", "    On Error Resume Next", "End Sub"}, Full, 1, 1},
      {"On Error GoTo 0", {"Sub A()", "    On Error GoTo 0", "End Sub"}, Full, 1, 1},
      {"On Error GoTo -1", {"Sub A()", "    On Error GoTo -1", "End Sub"}, Full, 1, 1},
      {"a handler in a comment", {"Sub A()", "    x = 1 ' On Error GoTo Fail", "End Sub"}, Full, 1, 1},
      // One flag set: that half alone, with its own test.
      {"header: comment first", {"Sub A()", "    ' mine", "End Sub"}, HeaderOnly, 0, 0},
      {"header: comment last", {"Sub A()", "    x = 1", "    ' mine", "End Sub"}, HeaderOnly, 1, 0},
      {"header: no closing line", {"Sub A()", "    x = 1"}, HeaderOnly, 1, 0},
      {"header: own handler", {"Sub A()", "    On Error GoTo Fail", "End Sub"}, HeaderOnly, 0, 0},
      {"footer: comment last", {"Sub A()", "    x = 1", "    ' mine", "End Sub"}, FooterOnly, 0, 0},
      {"footer: comment first", {"Sub A()", "    ' mine", "    x = 1", "End Sub"}, FooterOnly, 0, 1},
      {"footer: own label", {"Sub A()", "ErrorHandler:", "End Sub"}, FooterOnly, 0, 0},
      {"footer: own handler, no label of its",
       {"Sub A()", "    On Error GoTo Fail", "Fail:", "End Sub"},
       FooterOnly,
       0,
       1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Module" + std::to_string(++n);
    // The module header is already there under the right name, so the module and name counts stay
    // 0 and the case shows its headers and footers alone.
    const Lines lines = join({{"Private Const msMODULE As String = \"" + name + "\""}, c.lines});
    const auto module = open(name, lines);
    run(vb::toBoolean(c.mode == FooterOnly), vb::toBoolean(c.mode == HeaderOnly));
    EXPECT_EQ(feedback.back(), completion(name, 0, c.headers, c.footers)) << c.what;
    // Where nothing is counted, nothing may have changed either; the counts by themselves would
    // not show a line moved or rewritten.
    if (c.headers + c.footers == 0) {
      EXPECT_EQ(module->module->lines(), lines) << c.what;
    }
    if (c.mode != Full) continue;
    run();
    EXPECT_EQ(feedback.back(), completion(name, 0, 0, 0)) << c.what;
  }
}

// Where the header and footer of procedures declared in conditional blocks go. In the
// expected lines "{H name}" stands for the header, "{F kind}" for the footer; the module header
// stands above every case. A second run adds nothing, and removing takes out what went in.
TEST_F(DoItTest, ConditionalDeclarations) {
  // Declarations of the same procedure in different branches of one block are variants that share
  // a body, so they get one header, below the #End If, where it applies whichever branch is
  // compiled. Same branch, one inside and one outside, or a Sub against a Function are no
  // variants: the earlier declaration then has no closing line of its own and gets nothing. A
  // closing line inside a branch draws the header into that branch, because a header outside it
  // would be compiled without its footer in the other branch.
  const struct {
    std::string what;
    Lines lines, expected;
  } cases[] = {
      {"two variants share the body below the block",
       {"#If VBA7 Then", "Private Function InIDE(ByVal hWnd As LongPtr) As Boolean", "#Else",
        "Private Function InIDE(ByVal hWnd As Long) As Boolean", "#End If", "    InIDE = True", "End Function"},
       {"#If VBA7 Then", "Private Function InIDE(ByVal hWnd As LongPtr) As Boolean", "#Else",
        "Private Function InIDE(ByVal hWnd As Long) As Boolean", "#End If", "{H InIDE}", "    InIDE = True",
        "{F Function}", "End Function"}},
      {"three variants, #ElseIf",
       {"#If Win64 Then", "Sub A(ByVal p As LongLong)", "#ElseIf VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else",
        "Sub A(ByVal p As Long)", "#End If", "    x = p", "End Sub"},
       {"#If Win64 Then", "Sub A(ByVal p As LongLong)", "#ElseIf VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else",
        "Sub A(ByVal p As Long)", "#End If", "{H A}", "    x = p", "{F Sub}", "End Sub"}},
      {"variants in nested blocks",
       {"#If Mac Then", "Sub A(ByVal p As Long)", "#Else", "  #If VBA7 Then", "Sub A(ByVal p As LongPtr)", "  #Else",
        "Sub A(ByVal p As Long)", "  #End If", "#End If", "    x = p", "End Sub"},
       {"#If Mac Then", "Sub A(ByVal p As Long)", "#Else", "  #If VBA7 Then", "Sub A(ByVal p As LongPtr)", "  #Else",
        "Sub A(ByVal p As Long)", "  #End If", "#End If", "{H A}", "    x = p", "{F Sub}", "End Sub"}},
      {"variants with lines of their own in their branches",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "    Dim q As LongPtr", "#Else", "Sub A(ByVal p As Long)",
        "    Dim q As Long", "#End If", "    q = p", "End Sub"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "    Dim q As LongPtr", "#Else", "Sub A(ByVal p As Long)",
        "    Dim q As Long", "#End If", "{H A}", "    q = p", "{F Sub}", "End Sub"}},
      {"variants with an empty body",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "#End If", "End Sub"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "#End If", "{H A}", "{F Sub}",
        "End Sub"}},
      {"a procedure wholly inside one branch",
       {"#If DEBUGGING Then", "Sub Trace(ByVal s As String)", "    Debug.Print s", "End Sub", "#End If"},
       {"#If DEBUGGING Then", "Sub Trace(ByVal s As String)", "{H Trace}", "    Debug.Print s", "{F Sub}", "End Sub",
        "#End If"}},
      {"complete procedures in both branches",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "    x = p", "End Sub", "#Else", "Sub A(ByVal p As Long)",
        "    x = p", "End Sub", "#End If"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "{H A}", "    x = p", "{F Sub}", "End Sub", "#Else",
        "Sub A(ByVal p As Long)", "{H A}", "    x = p", "{F Sub}", "End Sub", "#End If"}},
      {"a block inside the body",
       {"Sub A()", "#If DEBUGGING Then", "    Debug.Print 1", "#End If", "End Sub"},
       {"Sub A()", "{H A}", "#If DEBUGGING Then", "    Debug.Print 1", "#End If", "{F Sub}", "End Sub"}},
      {"the closing line inside a branch: header and footer go in with it",
       {"Sub A()", "#If VBA7 Then", "    x = 1", "End Sub", "#Else", "    x = 2", "End Sub", "#End If"},
       {"Sub A()", "#If VBA7 Then", "{H A}", "    x = 1", "{F Sub}", "End Sub", "#Else", "    x = 2", "End Sub",
        "#End If"}},
      {"a variant's own handler",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "    On Error GoTo Fail", "#Else", "Sub A(ByVal p As Long)",
        "#End If", "    x = p", "Fail:", "End Sub"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "    On Error GoTo Fail", "#Else", "Sub A(ByVal p As Long)",
        "#End If", "    x = p", "Fail:", "End Sub"}},
      {"a variant's own ErrorHandler label",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "ErrorHandler:", "#End If",
        "End Sub"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "ErrorHandler:", "#End If",
        "End Sub"}},
      {"declarations in one branch are no variants",
       {"#If VBA7 Then", "Sub A()", "Sub B()", "#End If", "End Sub"},
       {"#If VBA7 Then", "Sub A()", "Sub B()", "#End If", "{H B}", "{F Sub}", "End Sub"}},
      {"a declaration outside and one inside a block are no variants",
       {"Sub A()", "#If VBA7 Then", "Sub B()", "#End If", "End Sub"},
       {"Sub A()", "#If VBA7 Then", "Sub B()", "#End If", "{H B}", "{F Sub}", "End Sub"}},
      {"a Sub and a Function are no variants",
       {"#If VBA7 Then", "Sub A()", "#Else", "Function A()", "#End If", "End Function"},
       {"#If VBA7 Then", "Sub A()", "#Else", "Function A()", "#End If", "{H A}", "{F Function}", "End Function"}},
      {"the procedure after the variants",
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "#End If", "End Sub",
        "Sub B()", "End Sub"},
       {"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)", "#End If", "{H A}", "{F Sub}",
        "End Sub", "Sub B()", "{H B}", "{F Sub}", "End Sub"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Module" + std::to_string(++n);
    const std::string moduleHeader = "Private Const msMODULE As String = \"" + name + "\"";
    // The cases leave the module header out because it carries the generated module name; it is
    // put on top here.
    Lines expected{moduleHeader};
    for (const std::string& line : c.expected) {
      Lines part{line};
      // Cuts the name out from between "{H " and "}": three characters in front and one behind, so
      // "{H InIDE}" with its 9 characters gives the 5 from position 3 on, InIDE. The footer's kind
      // is taken the same way. None of these procedures is an event procedure, hence false for the
      // footer.
      if (line.starts_with("{H ")) part = header(line.substr(3, line.size() - 4));
      if (line.starts_with("{F ")) part = footer(line.substr(3, line.size() - 4), false);
      expected.insert(expected.end(), part.begin(), part.end());
    }
    const auto module = open(name, c.lines);
    run();
    EXPECT_EQ(module->module->lines(), expected) << c.what;
    run();
    EXPECT_EQ(module->module->lines(), expected) << c.what;
    EXPECT_EQ(feedback.back(), completion(name, 0, 0, 0)) << c.what;
    // Removal must find the blocks by the same rules that placed them, also below an #End If or
    // inside a branch, and give back the case's own lines, with the module header gone as well.
    RemoveIt(window, std::nullopt);
    EXPECT_EQ(module->module->lines(), c.lines) << c.what;
  }
}

// The module header goes below the module's Deftype statements, which VB wants above every
// declaration; below the block of the last one when it stands in a conditional block.
TEST_F(DoItTest, TheModuleHeaderGoesBelowTheDeftypeStatements) {
  const std::string moduleHeader = "Private Const msMODULE As String = \"Module1\"";
  const struct {
    std::string what;
    Lines lines;
    size_t above;  // the lines above the inserted module header
  } cases[] = {
      {"none", {"Option Explicit", "Sub A()", "End Sub"}, 0},
      {"DefObj first", {"DefObj A-Z", "Option Explicit", "Sub A()", "End Sub"}, 1},
      {"several, comments and options between",
       {"' types", "Option Explicit", "DefInt I-N", "", "defLng L", "DefStr S", "Private x As Long"},
       6},
      {"every type",
       {"DefBool B", "DefByte Y", "DefInt I", "DefLng L", "DefLngLng Q", "DefLngPtr P", "DefCur C", "DefSng F",
        "DefDbl D", "DefDec E", "DefDate T", "DefStr S", "DefObj O", "DefVar V"},
       14},
      {"indented, tab after the word", {"  DefInt\tA-Z", "Sub A()", "End Sub"}, 1},
      {"continued", {"DefInt A-C, _", "    X-Z", "Option Explicit"}, 2},
      {"in a conditional block",
       {"DefLng A-Z", "#If VBA7 Then", "DefLngPtr P", "#Else", "DefLng P", "#End If", "Option Explicit"},
       6},
      {"below the first procedure they count for nothing", {"Sub A()", "End Sub", "DefInt A-Z"}, 0},
      {"words that only begin like one", {"Default = 1", "DefIntX = 1", "Def A", "Sub A()", "End Sub"}, 0},
  };
  for (const auto& c : cases) {
    const auto module = open("Module1", c.lines);
    run();
    const Lines after = module->module->lines();
    // Keeps the index below within the module; a fatal assertion, since going on would read past
    // the end.
    ASSERT_GT(after.size(), c.above) << c.what;
    EXPECT_EQ(after[c.above], moduleHeader) << c.what;
    EXPECT_EQ(Lines(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(c.above)),
              Lines(c.lines.begin(), c.lines.begin() + static_cast<std::ptrdiff_t>(c.above)))
        << c.what;
    // The first 28 characters end with "Module:1,". The header and footer counts behind them
    // differ between the cases and are not the point here.
    EXPECT_EQ(feedback.back().substr(0, 28), "Module1 Complete.  Module:1,") << c.what;
    // The module header now stands below the Deftype lines instead of at the top, and the search
    // has to find it there too, or each run would add another.
    run();
    EXPECT_EQ(module->module->lines(), after) << c.what;
    // All cases use the name Module1, so the project is emptied before the next one is opened.
    vbe->project->components->items.clear();
  }
}

// The footer of an event procedure calls ShowError: the completion message says when no
// module of the project declares it.
TEST_F(DoItTest, TheCompletionMessageSaysWhenTheProjectLacksShowError) {
  const Lines form{"Private Sub cmd_Click()", "End Sub"};
  const std::string noShowError(kNoErrorRoutine);
  // Each case pairs a form with a second module and says whether the message must mention the
  // missing routine. A Sub or a Function counts as a declaration, in either module, in any case
  // and across continued lines; a Property, a comment or a string does not. The case beyond ASCII
  // begins with U+017F, whose upper case is S, so the name equals ShowError once both are in upper
  // case. The last case declares it nowhere, but its footer makes no call, so there is nothing to
  // report.
  const struct {
    std::string what;
    Lines formLines, otherLines;
    vb::Long formType;
    bool lacks;
    int procedures = 1;
  } cases[] = {
      {"declared nowhere", form, {"Sub Other()", "End Sub"}, host::fake::Form, true},
      {"declared in another module",
       form,
       {"Public Sub ShowError(ByVal s As String, m, p)", "End Sub"},
       host::fake::Form,
       false},
      {"a function, declared in the module itself",
       join({form, {"Private Function showerror(s, m, p) As Long", "End Function"}}),
       {},
       host::fake::Form,
       false,
       2},
      {"a property of that name is no routine",
       form,
       {"Public Property Get ShowError() As Long", "End Property"},
       host::fake::Form,
       true},
      {"in a comment or a string it is no declaration",
       form,
       {"' Sub ShowError(s)", "Const s = \"Sub ShowError(s)\""},
       host::fake::Form,
       true},
      {"its name on a continued line, blanks before its (",
       form,
       {"Public Sub _", "    SHOWERROR   (s, m, p)", "End Sub"},
       host::fake::Form,
       false},
      {"its name at the end of a continued line",
       form,
       {"Sub Other()", "End Sub", "Sub ShowError _", "  (s, m, p)", "End Sub"},
       host::fake::Form,
       false},
      {"in the module itself, its name on a continued line",
       join({form, {"Private Sub _", "    ShowError (s, m, p)", "End Sub"}}),
       {},
       host::fake::Form,
       false,
       2},
      {"a name beyond ASCII whose upper case is its",
       form,
       {"Sub \xC5\xBFhowError(s, m, p)", "End Sub"},
       host::fake::Form,
       false},
      {"no footer calls it", {"Private Sub Helper()", "End Sub"}, {}, host::fake::StdModule, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vbe->project->components->items.clear();
    // Whether ShowError is declared is remembered in the facts. Kept from one case to the next,
    // the answer for the first project would be given for all the others.
    window.facts = std::make_shared<CommandFacts>();  // a command of its own
    add("Other", c.otherLines);
    open("frmMain", c.formLines, c.formType, {"cmd"});
    run();
    EXPECT_EQ(feedback.back(), completion("frmMain", 1, c.procedures, c.procedures) + (c.lacks ? noShowError : ""))
        << c.what;
    // The remark depends on the footers put in by this run. The second run puts none in, so the
    // message ends after the counts even where the routine is still missing.
    run();
    EXPECT_EQ(feedback.back(), completion("frmMain", 0, 0, 0)) << c.what;
  }
}

// One command looks through the project once, however many modules it processes.
TEST_F(DoItTest, OneCommandLooksForShowErrorOnce) {
  // Both forms are processed through the same window and so share its facts, as the modules of one
  // command do. The first run has to read Other to learn that ShowError is declared nowhere. The
  // second must repeat the remark from what was remembered, with Other's read count unchanged.
  const auto other = add("Other", {"Sub Other()", "End Sub"});
  add("frmOne", {"Private Sub cmd_Click()", "End Sub"}, host::fake::Form, {"cmd"});
  add("frmTwo", {"Private Sub cmd_Click()", "End Sub"}, host::fake::Form, {"cmd"});
  DoIt(window, std::string("frmOne"), vb::False, vb::False);
  const int reads = other->module->readCount();
  DoIt(window, std::string("frmTwo"), vb::False, vb::False);
  EXPECT_EQ(feedback.back(), completion("frmTwo", 1, 1, 1) + std::string(kNoErrorRoutine));
  EXPECT_EQ(other->module->readCount(), reads);
}

// The name must be a whole word, in any case, outside comments and string literals. ShowErrors and
// MyShowError contain it but are other names, and an empty text calls nothing.
TEST(CallsErrorRoutine, OnlyCodeCallsIt) {
  EXPECT_TRUE(callsErrorRoutine("\tExit Sub\r\nErrorHandler:\r\n    ShowError \"\", msMODULE, sPROCEDURE\r\n"));
  EXPECT_TRUE(callsErrorRoutine("x = 1: showerror(\"\")"));
  for (const std::string_view text : {"' ShowError \"\"", "MsgBox \"ShowError\"", "ShowErrors", "MyShowError 1", ""})
    EXPECT_FALSE(callsErrorRoutine(text)) << text;
}

// One comment takes just one of the two places, so the pair still goes in. The header is put
// directly below the declaration and the user's comment moves down behind it, staying the first
// line of the user's own body.
TEST_F(DoItTest, AUserCommentStaysWhereItWasBesideTheInsertedPair) {
  const auto module1 = open(
      "Module1", {"Private Const msMODULE As String = \"Module1\"", "Sub A()", "    ' mine", "    x = 1", "End Sub"});
  run();
  EXPECT_EQ(module1->module->lines(), join({{"Private Const msMODULE As String = \"Module1\"", "Sub A()"},
                                            header("A"),
                                            {"    ' mine", "    x = 1"},
                                            footer("Sub", false),
                                            {"End Sub"}}));
}

// A module header written in another month, or before the module was renamed, still counts:
// any text may stand where the template has a placeholder.
TEST_F(DoItTest, AModuleHeaderIsFoundWhateverItsPlaceholdersStoodFor) {
  // A moduleHeaders count of 0 means the lines were recognised as the header, 1 that a new one
  // went in. With the dated template both lines must be there: a lone "' Written March, 2019" is
  // not enough. A template that ends in a line break wants its last line whole, so "' Old by
  // anyone" does not match "' %o by", whereas a template without that break accepts a line that
  // goes on after its text.
  const struct {
    std::string what, moduleTemplate;
    Lines lines;
    int moduleHeaders;
    int names = 0;  // the header is the add-in's, its module's name brought up to date
  } cases[] = {
      {"renamed", Templates().txt(Templates::Module), {"PRIVATE CONST msMODULE As String = \"OldName\""}, 0, 1},
      {"dated",
       "' Written %d\r\nPrivate Const msMODULE As String = \"%o\"\r\n",
       {"' written March, 2019", "Private Const msMODULE As String = \"Old\""},
       0,
       1},
      {"dated, one line only",
       "' Written %d\r\nPrivate Const msMODULE As String = \"%o\"\r\n",
       {"' Written March, 2019", "Option Explicit"},
       1},
      {"last line begins with the text", "' %o by %n", {"' Old by anyone at all"}, 0},
      {"last line must be whole", "' %o by\r\n", {"' Old by anyone"}, 1},
      {"several placeholders on a line", "' %o (%t%n) of %d\r\n", {"' Old (x) of June, 1999"}, 0},
      {"the text between placeholders must be there", "' %o (%n) of %d\r\n", {"' Old (x) June, 1999"}, 1},
      {"sections resolved as in the expansion", "%f' event%f%m' %o%m\r\n", {"' Old"}, 0, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    templates.txt(Templates::Module) = c.moduleTemplate;
    const std::string name = "Module" + std::to_string(++n);
    open(name, join({c.lines, {"Sub A()", "End Sub"}}));
    run();
    EXPECT_EQ(feedback.back(), completion(name, c.moduleHeaders, 1, 1, c.names)) << c.what;
  }
}

// What a full run leaves alone, and why: the survey says it without changing the module, and
// DoIt then leaves exactly those procedures alone.
TEST_F(DoItTest, TheSurveyNamesWhatARunLeavesAloneAndWhy) {
  // One procedure that gets its pair and one for each reason to leave a procedure alone. The
  // numbers on the right are the declarations' lines counted from 1, which is what the survey
  // reports. The skip remark is written with other capitals and extra blanks to show that neither
  // matters.
  const Lines lines = {
      "Option Explicit",
      "Sub Plain()",  // gets its pair
      "    x = 1",
      "End Sub",
      "Sub Commented()",  // 5
      "    ' mine",
      "    ' mine too",
      "End Sub",
      "Sub Handled()",  // 9
      "    On Error GoTo Fail",
      "Fail:",
      "End Sub",
      "Sub Short(): Beep: End Sub",  // 13
      "Sub Tuned()",                 // 14
      "    ' Quendrilax:  SKIP ",
      "    x = 1",
      "End Sub",
      "Sub Unended()",  // 18
      "    x = 1",
  };
  const auto module1 = add("Module1", lines);
  const LeftAlone left = SurveyIt(window, "Module1");
  EXPECT_EQ(module1->module->lines(), lines);
  EXPECT_EQ(feedback, Lines{});
  EXPECT_FALSE(left.moduleSkipped);
  // Tuples let one comparison check name, line and reason together, along with the order, which
  // follows the module from top to bottom.
  std::vector<std::tuple<std::string, vb::Long, LeftReason>> found;
  for (const LeftProcedure& p : left.procedures) found.emplace_back(p.sName, p.lLine, p.reason);
  EXPECT_EQ(found, (std::vector<std::tuple<std::string, vb::Long, LeftReason>>{
                       {"Commented", 5, LeftReason::Comments},
                       {"Handled", 9, LeftReason::OwnHandler},
                       {"Short", 13, LeftReason::OneLine},
                       {"Tuned", 14, LeftReason::Skipped},
                       {"Unended", 18, LeftReason::NoClosingLine},
                   }));

  // Only Plain gets its pair, and the processed module's survey names the same five.
  DoIt(window, "Module1", vb::False, vb::False);
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
  // Plain now has the inserted pair and must not be reported as commented or as having a handler
  // of its own. The other five are still listed, but 17 lines further down, below the module
  // header, the 6 header lines and the 10 footer lines, so the count is compared and not the
  // positions.
  EXPECT_EQ(SurveyIt(window, "Module1").procedures.size(), 5u);
}

// The remark works at the top of the module, directly below the module header and directly above
// it. It also holds back the module header: in the first case there is none, and the count still
// stays 0. The run completes as usual with its message.
TEST_F(DoItTest, AModuleThatAsksToBeSkippedGetsNothing) {
  for (const Lines& lines :
       {Lines{"' quendrilax: skip-module", "Sub A()", "    x = 1", "End Sub"},
        Lines{"Option Explicit", "Private Const msMODULE As String = \"Module1\"", "\t' quendrilax: skip-module",
              "Sub A()", "End Sub"},
        Lines{"' quendrilax: skip-module", "Private Const msMODULE As String = \"Module1\"", "Sub A()", "End Sub"}}) {
    const auto module1 = add("Module1", lines);
    EXPECT_TRUE(SurveyIt(window, "Module1").moduleSkipped) << lines[0];
    DoIt(window, "Module1", vb::False, vb::False);
    EXPECT_EQ(module1->module->lines(), lines);
    EXPECT_EQ(feedback.back(), completion("Module1", 0, 0, 0));
    vbe->project->components->items.clear();
  }
}

// A procedure that closes on its declaration line has no line of its own for a header or footer.
// The closing statement must be of the procedure's own kind: in Two the End Function is passed
// over and the End Sub behind it counts, even with a comment attached. NotOne has a statement on
// its declaration line but closes on the next one, so it is an ordinary procedure and gets the
// pair.
TEST_F(DoItTest, SingleLineProceduresGetNothing) {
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
  EXPECT_EQ(Lines(after.begin() + 1, after.begin() + 6), Lines(lines.begin(), lines.begin() + 5));
  // Index 6 comes after the module header and the five declaration lines, so the first header line
  // stands directly below NotOne.
  EXPECT_EQ(after[6], "\t'");
}

// A header put below the first line of a continued declaration would break the statement in two.
// With the module header on top the declaration takes indexes 1 and 2, the header starts at 3, and
// its constant, the fourth line, is at 6.
TEST_F(DoItTest, ContinuedDeclarationsGetTheirHeaderBelowTheLastLine) {
  const auto module1 =
      open("Module1", {"Public Function Sum(ByVal a As Long, _", "                    ByVal b As Long) As Long",
                       "    Sum = a + b", "End Function"});
  run();
  const Lines after = module1->module->lines();
  ASSERT_GT(after.size(), 5u);
  EXPECT_EQ(after[2], "                    ByVal b As Long) As Long");
  EXPECT_EQ(after[3], "\t'");
  EXPECT_EQ(after[6], "\tCONST sPROCEDURE As String = \"Sum\"");
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 1, 1));
}

// In a full run the missing closing line already rules out the pair, so the declaration is passed
// over without an error, unlike in a run for headers alone.
TEST_F(DoItTest, ADeclarationOnTheLastLineGetsNothing) {
  const auto module1 = open("Module1", {"Sub Last()"});
  run();
  EXPECT_EQ(module1->module->lines(), (Lines{"Private Const msMODULE As String = \"Module1\"", "Sub Last()"}));
  EXPECT_EQ(feedback.back(), completion("Module1", 1, 0, 0));
}

// "&Header" reads the line after the declaration, past the module's end.
TEST_F(DoItTest, ADeclarationOnTheLastLineEndsAHeaderRunWithNine) {
  const auto module1 = open("Module1", {"Sub Last()"});
  const Raised r = raisedBy([&] { run(vb::False, vb::True); });
  EXPECT_EQ(r.number, 9);
  EXPECT_EQ(r.source, "VBIDE..frmAddIn.DoIt");
  // What went in before the error stays: the module header is there, and the missing completion
  // message is the only sign in the status line that the run did not finish.
  EXPECT_EQ(module1->module->lines(), (Lines{"Private Const msMODULE As String = \"Module1\"", "Sub Last()"}));
  EXPECT_EQ(feedback, Lines{"Working on Module1"});
}

// A host error in a scanner routine leaves DoIt with both names in its source, innermost first.
TEST_F(DoItTest, ScannerErrorsTravelUpThroughDoIt) {
  const std::string moduleHeader = "Private Const msMODULE As String = \"Module1\"";
  const struct {
    std::string moduleTemplate;
    Lines lines;
    vb::Long unreadable;
    std::string source;
  } cases[] = {
      // the module-header search: Find for a template without placeholders
      {"' Module\r\n", {"Option Explicit"}, 1, "VBIDE..frmAddIn.Find..frmAddIn.DoIt"},
      {Templates().txt(Templates::Module), {"Option Explicit"}, 1, "VBIDE..frmAddIn.DoIt"},
      // the walk
      {Templates().txt(Templates::Module),
       {moduleHeader, "Option Explicit"},
       2,
       "VBIDE..frmAddIn.FindUm..frmAddIn.DoIt"},
      {Templates().txt(Templates::Module),
       {moduleHeader, "Sub A()", "  x = 1", "End Sub"},
       3,
       "VBIDE..frmAddIn.FindUm..frmAddIn.DoIt"},
  };
  for (const auto& c : cases) {
    templates.txt(Templates::Module) = c.moduleTemplate;
    const auto module1 = open("Module1", c.lines);
    // Set after the module is open, so that opening it does not meet the error and the run does.
    module1->module->unreadableLine = c.unreadable;
    const Raised r = raisedBy([&] { run(); });
    EXPECT_EQ(r.number, 440) << c.source;
    EXPECT_EQ(r.source, c.source);
    // The error comes while reading, before the first insertion, so the module must be exactly as
    // it was.
    EXPECT_EQ(module1->module->lines(), c.lines);
    vbe->project->components->items.clear();
  }
}

// The section opened by %f has no second %f to end it, so expanding the footer raises error 5.
// This happens before the header of the same procedure has gone in, so no procedure is left with
// an On Error that jumps to a missing label. The source begins with the add-in's own name here,
// and not with VBIDE as for errors from the IDE.
TEST_F(DoItTest, ABrokenTemplateEndsTheCallAndKeepsWhatWasInserted) {
  templates.txt(Templates::Footer) = "%fShowError\r\n";
  const auto module1 = open("Module1", kModule1);
  const Raised r = raisedBy([&] { run(); });
  EXPECT_EQ(r.number, 5);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.IntelligentSelectiveDelete..frmAddIn.Substitute..frmAddIn.DoIt");
  EXPECT_EQ(module1->module->lines().size(), kModule1.size() + 1);  // the module header, and no half of a pair
  EXPECT_EQ(feedback, Lines{"Working on Module1"});
}

// The counters are 16 bits wide and hold at most 32767. The procedures run from P0 to P32767,
// which makes 32768, so counting the last one raises error 6, overflow. The header template is
// emptied to keep so large a module short; an empty header is still counted.
TEST_F(DoItTest, CountersOverflowBeyondSixteenBits) {
  templates.txt(Templates::Header) = "";
  Lines lines;
  for (int i = 0; i < 32768; ++i) lines.insert(lines.end(), {"Sub P" + std::to_string(i) + "()", "End Sub"});
  for (const vb::Boolean bSkipFooter : {vb::True, vb::False}) {
    const auto module1 = open("Module1", lines);
    const Raised r = raisedBy([&] { run(vb::False, bSkipFooter); });
    EXPECT_EQ(r.number, 6);
    EXPECT_EQ(r.source, "Quendrilax..frmAddIn.DoIt");
    // The procedure that overflowed gets neither half of its pair.
    const Lines& processed = module1->module->lines();
    EXPECT_EQ(Lines(processed.end() - 2, processed.end()), (Lines{"Sub P32767()", "End Sub"}));
  }
}

// The search for the module header reads every line once, and so does the walk, which puts
// the header in once it has passed the lines above the first procedure; nothing is read
// again. With the read cache on, the IDE is asked for the text once.
TEST_F(DoItTest, EachLineIsReadOncePerPass) {
  // Each round adds a procedure that gets its pair, with a continued declaration and a comment in
  // the header's place, and a one-liner that gets nothing, hence 50 and 50. That makes 2 + 50 * 7
  // = 352 lines, so two passes without the cache are 704 reads.
  Lines lines{"Option Explicit", "Private mTotal As Long"};
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    lines.insert(lines.end(),
                 {"Public Function F" + n + "(ByVal a As Long, _", "    ByVal b As Long) As Long", "    ' adds",
                  "    F" + n + " = a + b", "End Function", "", "Sub S" + n + "(): End Sub"});
  }
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "uncached");
    host::ReadCache::setEnabled(cached);
    const std::string name = cached ? "Cached" : "Uncached";
    const auto component = open(name, lines);
    run();
    // The switch is shared by the whole program and not part of the window, so it is turned on
    // again before anything else runs.
    host::ReadCache::setEnabled(true);
    EXPECT_EQ(feedback.back(), completion(name, 1, 50, 50));
    EXPECT_EQ(component->module->readCount(), cached ? 1 : 2 * static_cast<int>(lines.size()));
  }
}

// Every line is read a bounded number of times, also when no procedure has a closing line in
// the first column: processing stays linear in the module's size.
TEST_F(DoItTest, ReadsGrowLinearlyWithTheModule) {
  // The closing lines are indented, so a search that expected them in the first column would run
  // on to the end of the module for each procedure.
  const auto readsFor = [&](int procedures) {
    Lines lines;
    for (int i = 0; i < procedures; ++i) lines.insert(lines.end(), {"Sub P" + std::to_string(i) + "()", "  End Sub"});
    lines.push_back("' end");
    const auto component = open("M" + std::to_string(procedures), std::move(lines));
    run();
    return component->module->readCount();
  };
  const int small = readsFor(300);
  const int large = readsFor(3000);
  // 3000 procedures make 6001 lines against 601 for 300, a factor just under 10. The limit of 11
  // leaves a little room, while reads growing with the square of the size would come to about a
  // hundred times as many.
  EXPECT_LT(large, small * 11);
}

// Taking out what processing put in, and keeping the names of what it put in up to date.
class TakeOutTest : public DoItTest {
 protected:
  // Works on the active code pane's module, as run does, so a run followed by remove acts on the
  // same module unless another one was opened in between.
  void remove() { RemoveIt(window, std::nullopt); }
  // The text in left follows the footer count directly and brings its own full stop and blanks, as
  // in ".  Left 1 with edited headers or footers: Twice".
  static std::string removal(const std::string& module, int m, int h, int f, const std::string& left = "") {
    return module + " Removed.  Module:" + std::to_string(m) + ", Headers:" + std::to_string(h) +
           ", Footers:" + std::to_string(f) + left;
  }
  // Takes the lines by value and edits the copy, so shared lists such as kModule1 and the lines
  // captured before a removal stay as they are.
  static Lines edited(Lines lines, auto&& edit) {
    edit(lines);
    return lines;
  }
};

// Mixes the kinds of procedure that get different texts: event procedures of the form and of a
// control, one of them with an Index argument, and a Property. Three of the four get a pair;
// OneLine closes on its own line and gets none.
const Lines kForm = {
    "Option Explicit",
    "Private Sub Form_Load()",
    "    Caption = \"Ledger\"",
    "End Sub",
    "Private Sub cmd_Click(Index As Integer)",
    "End Sub",
    "Public Property Get Total() As Long",
    "    Total = 1",
    "End Property",
    "Sub OneLine(): End Sub",
};

// A run followed by a removal must give back the module line for line, also an empty one, where
// only the module header went in and comes out. The number of lines serves as part of the name,
// which gives Module7, Module10 and Module0.
TEST_F(TakeOutTest, TakingOutWhatProcessingPutInGivesBackTheModule) {
  for (const Lines& lines : {kModule1, kForm, Lines{}}) {
    const auto component = open("Module" + std::to_string(lines.size()), lines, host::fake::Form, {"cmd"});
    run();
    // Makes sure that the run put something in; otherwise the comparison after the removal would
    // hold without anything having been removed.
    ASSERT_NE(component->module->lines(), lines);
    feedback.clear();
    remove();
    EXPECT_EQ(component->module->lines(), lines);
    const int procedures = lines == kForm ? 3 : lines == kModule1 ? 2 : 0;
    EXPECT_EQ(feedback,
              (Lines{"Removing from " + component->name, removal(component->name, 1, procedures, procedures)}));
  }
}

// Mine has bare marker lines like those of the templates around a comment of the user's. Markers
// alone do not make a block the add-in's: the whole text has to agree, so nothing is taken out.
TEST_F(TakeOutTest, AModuleNeverProcessedIsNotChanged) {
  const Lines lines = join({kModule1, {"Sub Mine()", "\t'", "    ' my own comment", "    x = 1", "\t'", "End Sub"}});
  const auto module1 = open("Module1", lines);
  remove();
  EXPECT_EQ(module1->module->lines(), lines);
  EXPECT_EQ(feedback.back(), removal("Module1", 0, 0, 0));
}

TEST_F(TakeOutTest, BlocksTheIdeReListedGoOutTooAndTheUsersEditedOnesStay) {
  const auto module1 = open("Module1", kModule1);
  run();
  // The IDE re-lists the first procedure's header; the user edits the second one's footer.
  const host::CodeModule oModule = moduleOf(module1);
  oModule.ReplaceLine(7, "    Const sPROCEDURE As String = \"Increment\"");
  oModule.ReplaceLine(9, "    On Error GoTo ErrorHandler");
  const vb::Long twiceEmptyLine = oModule.CountOfLines() - 7;
  ASSERT_EQ(oModule.Lines(twiceEmptyLine, 1), "    ");
  oModule.ReplaceLine(twiceEmptyLine, "    Exit Function ' early");
  const Lines processed = module1->module->lines();
  remove();
  EXPECT_EQ(module1->module->lines(), edited(processed, [&](Lines& l) {
              // After the six header lines are gone, index 3 is the body line and Increment's
              // footer starts at 4, which is why the second erase begins there. Twice keeps its
              // header as well as the edited footer: taking out one half would leave an error jump
              // without a label or a label without a jump.
              l.erase(l.begin() + 3, l.begin() + 3 + 6);   // the first header
              l.erase(l.begin() + 4, l.begin() + 4 + 10);  // and its footer
            }));
  // The footer left uses msMODULE: the module header stays for it.
  EXPECT_EQ(feedback.back(), removal("Module1", 0, 1, 1, ".  Left 1 with edited headers or footers: Twice"));
}

// Blocks go out in pairs where there is a pair, but a header or footer put in by itself has no
// partner to wait for. The module header goes in both cases, because the last use of its name has
// left with the footers.
TEST_F(TakeOutTest, AHeaderOrFooterPutInAloneGoesOutAlone) {
  for (const bool headers : {true, false}) {
    const auto module1 = open(headers ? "Headers" : "Footers", kModule1);
    run(vb::toBoolean(!headers), vb::toBoolean(headers));
    remove();
    EXPECT_EQ(module1->module->lines(), kModule1);
    EXPECT_EQ(feedback.back(), removal(module1->name, 1, headers ? 2 : 0, headers ? 0 : 2));
  }
}

// The user's own line names the constant with other capitals, and VB names ignore case, so it
// counts as a use. Without the module header that line would no longer compile under Option
// Explicit. All three procedures still lose their pairs.
TEST_F(TakeOutTest, TheModuleHeaderStaysWhileALineUsesWhatItDeclares) {
  const Lines lines = join({kModule1, {"Sub Report()", "    Debug.Print msModule & \".Report\"", "End Sub"}});
  const auto module1 = open("Module1", lines);
  run();
  remove();
  EXPECT_EQ(module1->module->lines(), join({{"Private Const msMODULE As String = \"Module1\""}, lines}));
  EXPECT_EQ(feedback.back(), removal("Module1", 0, 3, 3));
}

// The pasted routine is the user's to keep: other code may call it, and it is neither a header nor
// a footer. It is pasted after the run, so it has no pair of its own, and it is expected at the
// end of the module, trimmed as MyTrim leaves the template's text.
TEST_F(TakeOutTest, TheErrorRoutineStays) {
  const auto module1 = open("Module1", kModule1);
  run();
  PasteErrorHandler(window);
  remove();
  const Lines routine = vb::splitCodeLines(MyTrim(templates.txt(Templates::ErrorHandler)));
  EXPECT_EQ(module1->module->lines(), join({kModule1, routine}));
}

TEST_F(TakeOutTest, ARunBringsTheNamesOfRenamedProceduresAndModulesUpToDate) {
  const auto module1 = open("Module1", kModule1);
  run();
  // Renaming is imitated by editing the processed lines: index 0 is the module header and index 2
  // the declaration of the first procedure, while the header below it still says Increment. The
  // module then opens under a third name, Ledger.
  Lines renamed = module1->module->lines();
  renamed[0] = "Private Const msMODULE As String = \"OldModule\"";
  renamed[2] = "Public Sub Add()";
  const auto ledger = open("Ledger", renamed);
  feedback.clear();
  run();
  Lines expected = renamed;
  expected[0] = "Private Const msMODULE As String = \"Ledger\"";
  expected[6] = "\tCONST sPROCEDURE As String = \"Add\"";
  EXPECT_EQ(ledger->module->lines(), expected);
  // Two names are corrected, the module's and the one in the first header, while Twice already
  // agrees. Nothing is put in, so the other counts are 0, and the next run finds nothing left to
  // correct.
  EXPECT_EQ(feedback.back(), completion("Ledger", 0, 0, 0, 2));
  run();
  EXPECT_EQ(feedback.back(), completion("Ledger", 0, 0, 0));
  // The blocks of the old names are the add-in's still: they go out.
  remove();
  EXPECT_EQ(ledger->module->lines(), edited(kModule1, [](Lines& l) { l[1] = "Public Sub Add()"; }));
}

}  // namespace
}  // namespace quendrilax
