/*
 * Pins down how declarations and line beginnings are found in modules built from literal lines. A
 * typical test adds a module, starts a search at a chosen line and checks both the result and the
 * arguments the search writes, since those carry the line, kind and name back. The later cases
 * follow the text and the lines passed that FindUm reports beside the declaration, and the errors
 * raised for bad input. Lines and character positions count from 1, so a start at the line count
 * plus 1 is already past the end. The tests of isClosingLine and MyTrim need no module and do
 * without the fixture.
 */
#include "quendrilax/processing/scanner.h"

#include "platform/runtime/strings.h"
#include "quendrilax/processing/processing_fixture.h"

namespace quendrilax {
namespace {

// The first "(" ends the name, so the three parameters behind it must not disturb the result.
const std::string kShowError =
    "Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, ByVal sSourceProcedure As String)";

class ScannerTest : public ProcessingTest {
 protected:
  // The counter gives each module of a test its own name ("Module1", "Module2"), so one test can
  // build several without a clash.
  host::CodeModule module(Lines lines) { return moduleOf(add("Module" + std::to_string(++modules), std::move(lines))); }
  int modules = 0;
};

// Holds FindUm's result together with the arguments it writes, so that one comparison covers all
// four and a stray write to any of them fails the test.
struct Found {
  vb::Long result;
  vb::Long lLine;
  std::string sKind, sName;
  bool operator==(const Found&) const = default;
};

// Lets the test framework print a mismatch in readable form, such as 7 at 7 Sub 'ShowError'.
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.result << " at " << f.lLine << " " << f.sKind << " '" << f.sName << "'";
}

// Kind and name start as "-", which tells an argument FindUm left alone from one it set to an
// empty string. The line is passed by value; where the search ended is seen in the returned Found.
Found findFrom(vb::Long lLine, const host::CodeModule& m) {
  Found f{0, lLine, "-", "-"};
  f.result = FindUm(f.lLine, m, f.sKind, f.sName);
  return f;
}

TEST_F(ScannerTest, FindUmFindsTheShowErrorDeclaration) {
  const host::CodeModule m = module({"Option Explicit", "", "' Sub Commented()",
                                     "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
                                     "Dim x As Long", "", kShowError, "End Sub"});
  EXPECT_EQ(findFrom(1, m), (Found{7, 7, "Sub", "ShowError"}));
  // The name keeps the spelling of the module, while the kind comes back as "Sub" even though the
  // line says "sub".
  EXPECT_EQ(findFrom(1, module({"public sub showerror(ByVal s As String)"})), (Found{1, 1, "Sub", "showerror"}));
}

TEST_F(ScannerTest, IndentedDeclarationsAreDeclarations) {
  for (const std::string indentation : {" ", "    ", "\t", " \t  "}) {
    EXPECT_EQ(findFrom(1, module({indentation + kShowError})), (Found{1, 1, "Sub", "ShowError"}));
    EXPECT_EQ(findFrom(1, module({"x = 1", indentation + "Private Function F(x) As Long"})),
              (Found{2, 2, "Function", "F"}));
  }
  vb::Long lLine = 1;
  std::string sKind, sName;
  DeclarationText declaration;
  // The join drops the " _" and the tabs that open the second line and leaves one blank between
  // the parts, so "Long, _" and "ByVal b" become "Long, ByVal b". The indentation of the first
  // line is gone from the text too.
  EXPECT_EQ(FindUm(lLine, module({"  Public Function Sum(ByVal a As Long, _", "\t\tByVal b As Long) As Long"}), sKind,
                   sName, declaration),
            1);
  EXPECT_EQ(sName, "Sum");
  EXPECT_EQ(declaration.lLastLine, 2);
  EXPECT_EQ(declaration.sText, "Public Function Sum(ByVal a As Long, ByVal b As Long) As Long");
}

TEST_F(ScannerTest, EveryPrefixGivesItsKindWordAndTheName) {
  // Get, Let and Set all give the kind "Property"; the word itself is not reported. "Sub ()" still
  // counts as a declaration, with an empty name, and a "(" inside a default value comes too late
  // to matter.
  const struct {
    std::string line, kind, name;
  } cases[] = {
      {"Function F() As Long", "Function", "F"},
      {"Friend Function F()", "Function", "F"},
      {"Friend Static Function F()", "Function", "F"},
      {"Public Static Function F()", "Function", "F"},
      {"Private Static Function F()", "Function", "F"},
      {"Static Function F()", "Function", "F"},
      {"Private Function F(ByVal x As Long) As Long", "Function", "F"},
      {"Public Function F()", "Function", "F"},
      {"Sub S()", "Sub", "S"},
      {"Friend Sub S()", "Sub", "S"},
      {"Friend Static Sub S()", "Sub", "S"},
      {"Public Static Sub S()", "Sub", "S"},
      {"Private Static Sub S()", "Sub", "S"},
      {"Static Sub S()", "Sub", "S"},
      {"Private Sub Form_Load()", "Sub", "Form_Load"},
      {"Public Sub S()", "Sub", "S"},
      {"Property Get P() As Long", "Property", "P"},
      {"Friend Property Let P(ByVal v As Long)", "Property", "P"},
      {"Friend Static Property Get P()", "Property", "P"},
      {"Public Static Property Get P()", "Property", "P"},
      {"Private Static Property Get P()", "Property", "P"},
      {"Static Property Get P()", "Property", "P"},
      {"Private Property Set P(ByVal o As Object)", "Property", "P"},
      {"Public Property Get Value() As Variant", "Property", "Value"},
      {"Sub Foo (x)", "Sub", "Foo"},  // blanks before the "("
      {"Sub Foo   ()", "Sub", "Foo"},
      {"Sub Foo(Optional s As String = \"(\")", "Sub", "Foo"},
      {"PRIVATE SUB Shout()", "Sub", "Shout"},
      {"Sub ()", "Sub", ""},
      {"Sub Éclair()", "Sub", "Éclair"},
      {"Private Static Property Get Ñame()", "Property", "Ñame"},  // beyond ASCII past the longest prefix
      {"Public Function Été() As Long", "Function", "Été"},
  };
  for (const auto& c : cases) EXPECT_EQ(findFrom(1, module({c.line})), (Found{1, 1, c.kind, c.name})) << c.line;
}

// A first word beyond ASCII matches as the run time's UCase compares it, whatever its length.
TEST_F(ScannerTest, AFirstWordBeyondAsciiComparesAsUCaseHasIt) {
  const std::string word = "funct\xC4\xB1on";  // with a dotless i
  // The expected result is taken from UCase itself, so the test demands agreement with the run
  // time instead of fixing how a dotless i is mapped.
  const vb::Long expected = vb::UCase(word) == "FUNCTION" ? 1 : 0;
  EXPECT_EQ(findFrom(1, module({word + " F()"})).result, expected);
}

TEST_F(ScannerTest, LinesThatOnlyBeginLikeADeclaration) {
  // Each line misses by one detail: no blank after the kind word ("Subtotal"), a tab where the
  // blank must be, two blanks inside the prefix, a "Declare" in between, or no "(" at all.
  for (const std::string line :
       {"Private SubItems() As String", "Subtotal = Sum(a, b)", "Public Subscription As Long", "Function", "Sub",
        "Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", "Private Sub NoParentheses", "Sub: x = f(1)",
        "Static Functions(3) As Long", "", "'Sub Commented()", "  ' Sub Commented()", "Sub\tTabbed()",
        "\tSub\tTabbed()", "  Subtotal = Sum(a, b)", "Private  Sub TwoBlanks()"}) {
    // The kind reads "Property" although nothing was found, because examining a line writes it.
    // Callers must go by the result, not by the kind.
    EXPECT_EQ(findFrom(1, module({line})), (Found{0, 1, "Property", "-"})) << line;
  }
  // FindUm goes on with the next line.
  EXPECT_EQ(findFrom(1, module({"Private Sub NoParentheses", "Subtotal = Sum(a, b)", "Sub Real()"})),
            (Found{3, 3, "Sub", "Real"}));
}

TEST_F(ScannerTest, NothingFoundLeavesLineAndNameAlone) {
  const host::CodeModule m = module({"Sub A()", "End Sub", "' tail"});
  EXPECT_EQ(findFrom(2, m), (Found{0, 2, "Property", "-"}));
  EXPECT_EQ(findFrom(4, m), (Found{0, 4, "-", "-"}));  // past the end: not even the kind is written
  EXPECT_EQ(findFrom(1, module({})), (Found{0, 1, "-", "-"}));
}

TEST_F(ScannerTest, ContinuedDeclarations) {
  const host::CodeModule m = module({"Option Explicit", "Public Function Compute _", "    (ByVal a As Long, _  ",
                                     "\t ByVal b As Long) As Long", "    Compute = a + b", "End Function",
                                     "Private Sub _", "  Named(x)", "Sub NoParens _", "  As Long", "End Sub"});
  vb::Long lLine = 1;
  std::string sKind, sName;
  DeclarationText declaration;
  EXPECT_EQ(FindUm(lLine, m, sKind, sName, declaration), 2);
  EXPECT_EQ(sName, "Compute");
  EXPECT_EQ(declaration.lLastLine, 4);
  EXPECT_EQ(declaration.sText, "Public Function Compute (ByVal a As Long, ByVal b As Long) As Long");

  lLine = 5;
  EXPECT_EQ(FindUm(lLine, m, sKind, sName, declaration), 7);
  EXPECT_EQ(sName, "Named");
  EXPECT_EQ(declaration.lLastLine, 8);

  lLine = 9;
  EXPECT_EQ(FindUm(lLine, m, sKind, sName, declaration), 0);

  // A plain declaration ends on its own line.
  lLine = 1;
  // The declaration variable still holds values from the searches above, so this also shows that a
  // success overwrites them.
  EXPECT_EQ(FindUm(lLine, module({"Sub A()"}), sKind, sName, declaration), 1);
  EXPECT_EQ(declaration.lLastLine, 1);
  EXPECT_EQ(declaration.sText, "Sub A()");
}

TEST_F(ScannerTest, AContinuationRunningPastTheEndIsNoDeclaration) {
  // Nothing found: lLine and sName stay, and sKind is what every examined line leaves.
  EXPECT_EQ(findFrom(1, module({"Sub A(x, _", "    y, _"})), (Found{0, 1, "Property", "-"}));
  EXPECT_EQ(findFrom(1, module({"Sub A(x, _", "Sub B(y, _", "Sub C(z, _"})), (Found{0, 1, "Property", "-"}));
}

TEST_F(ScannerTest, CheckMatchesOneLineAndOnePrefix) {
  // The flag starts as True, so the mismatch below proves that Check clears it and does not merely
  // leave it alone. The name, by contrast, is written only on a match.
  vb::Boolean bFound = vb::True;
  std::string sName = "before";
  EXPECT_EQ(Check(bFound, "Public Sub Go(x)", "Public Sub", sName), vb::True);
  EXPECT_EQ(bFound, vb::True);
  EXPECT_EQ(sName, "Go");

  sName = "before";
  EXPECT_EQ(Check(bFound, "Public Sub Go(x)", "Private Sub", sName), vb::False);
  EXPECT_EQ(bFound, vb::False);
  EXPECT_EQ(sName, "before");
  EXPECT_EQ(Check(bFound, "Public Sub", "Public Sub", sName), vb::False);  // shorter than prefix and blank

  // Positions are characters: names beyond ASCII, and blanks before the "(".
  for (const auto& [line, name] : {std::pair{"Public Sub Gr\u00F6\u00DFe   (x)", "Gr\u00F6\u00DFe"},
                                   std::pair{"Public Sub \u00E9 (\u00E9)", "\u00E9"},
                                   std::pair{"Public Sub \u00E9t\u00E9(x As String)", "\u00E9t\u00E9"}}) {
    EXPECT_EQ(Check(bFound, line, "Public Sub", sName), vb::True) << line;
    EXPECT_EQ(sName, name);
  }
}

// Plain ASCII lines, whose positions are bytes: the word in front of the first "(".
TEST_F(ScannerTest, CheckFindsTheWordInFrontOfTheFirstParenthesis) {
  // Only a blank separates words: a tab in front of "Go" becomes part of the name, and a lone "_"
  // counts as a word. With nothing but blanks between prefix and "(" the name is empty.
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"Public Sub Go   (x)", "Go"},  {"Public Sub  Go (x)", "Go"},     {"Public Sub (x)", ""},
      {"Public Sub   (x)", ""},       {"Public Sub a.b c(x) (y)", "c"}, {"Public Sub Go(x) As (y)", "Go"},
      {"Public Sub \tGo(x)", "\tGo"}, {"Public Sub Go _ (x)", "_"},     {"Public Sub A(\xC3\xA9)", "A"},
  };
  for (const auto& c : cases) {
    vb::Boolean bFound = vb::False;
    std::string sName = "before";
    EXPECT_EQ(Check(bFound, c.line, "Public Sub", sName), vb::True) << c.line;
    EXPECT_EQ(sName, c.name) << c.line;
  }
}

TEST_F(ScannerTest, BackUpOneWordStopsAtTheNearestBlank) {
  // The "(" is character 8 and the blank character 4. A start on the blank itself returns that
  // position, and a start past the end (99 in a text of 5) searches from the end.
  EXPECT_EQ(BackUpOneWord("Sub Foo(", 8), 4);
  EXPECT_EQ(BackUpOneWord("Sub Foo(", 4), 4);
  EXPECT_EQ(BackUpOneWord("a b c", 99), 4);
  // The blank is character 2 but byte 3, since the first letter takes two bytes in UTF-8; counting
  // bytes would give the wrong answer.
  EXPECT_EQ(BackUpOneWord("\u00E9 \u00E9\u00E9(", 4), 2);
  EXPECT_EQ(raisedBy([] { BackUpOneWord("", 3); }).number, 5);
  const Raised r = raisedBy([] { BackUpOneWord("Sub(", 4); });
  EXPECT_EQ(r.number, 5);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.BackUpOneWord");
}

TEST_F(ScannerTest, FindMatchesLineBeginningsCaseIgnored) {
  const host::CodeModule m = module({"Function F()",         // 1
                                     "    x = 1",            // 2
                                     "  End Function",       // 3: indented
                                     "'End Function",        // 4: commented
                                     "end function ' done",  // 5
                                     "Private Const X = 1",  // 6
                                     "PRIVATE CONST X = 1",  // 7
                                     "",                     // 8
                                     "Private Const X"});    // 9
  const struct {
    vb::Long from;
    std::string target;
    vb::Boolean found;
    vb::Long lLine;
  } cases[] = {
      {2, "End Function", vb::True, 5},
      {1, "private const x = 1", vb::True, 6},
      {1, "Private Const X = 1\r\n", vb::True, 6},  // a line end: the whole line must equal
      {8, "Private Const X = 1\r\n", vb::False, 10},
      {8, "Private Const X", vb::True, 9},
      {1, "Private Const X\t \r\n", vb::True, 9},
      {1, "Private Const X\r\nOption Explicit\r\n", vb::False, 10},  // two lines never match
      {3, "", vb::True, 3},
      {10, "", vb::False, 10},
      {12, "Function", vb::False, 12},  // already past the end
  };
  for (const auto& c : cases) {
    vb::Long lLine = c.from;
    EXPECT_EQ(Find(lLine, c.target, m), c.found) << c.target << " from " << c.from;
    EXPECT_EQ(lLine, c.lLine) << c.target << " from " << c.from;
  }
}

TEST_F(ScannerTest, FindStopsAtTheStopLine) {
  const host::CodeModule m = module({"Sub A()", "  End Sub", "Sub B()", "End Sub"});
  vb::Long lLine = 2;
  EXPECT_EQ(Find(lLine, "End Sub", m, 3), vb::False);
  EXPECT_EQ(lLine, 3);
  EXPECT_EQ(Find(lLine, "End Sub", m, 9), vb::True);
  EXPECT_EQ(lLine, 4);
}

TEST(IsClosingLine, LooksPastBlanksAndTabsButNotPastAComment) {
  // The literal with the u umlaut is split because "b" is a hexadecimal digit and would otherwise
  // be read as part of the escape. The long s takes two bytes where "S" takes one, so a match
  // cannot rest on equal byte lengths.
  const struct {
    std::string line;
    bool closing;
  } cases[] = {
      {"End Sub", true},
      {"end sub ' done", true},
      {"    End Sub", true},
      {"\t End Sub", true},
      {"'End Sub", false},
      {"  ' End Sub", false},
      {"End Function", false},
      {"x = 1: End Sub", false},
      {"EndSub", false},
      {"", false},
      {"End", false},
      {"End S\xC3\xBC"
       "b",
       false},
      {"\xC3\x89nd Sub", false},
      {"End \xC5\xBFub", true},  // a long s, whose upper case is S
  };
  for (const auto& c : cases) EXPECT_EQ(isClosingLine(c.line, "End Sub"), c.closing) << c.line;
}

// The walk's search notes every line it passes on its way to the next declaration, and the
// first closing line among them.
TEST_F(ScannerTest, FindUmNotesTheLinesItPasses) {
  const host::CodeModule m = module({"Sub A()",     // 1
                                     "    x = 1",   // 2
                                     "  End Sub",   // 3
                                     "' between",   // 4
                                     "Sub B()",     // 5
                                     "    y = 1",   // 6
                                     "Sub C(x, _",  // 7
                                     "      y)",    // 8
                                     "End Sub"});   // 9
  const struct {
    vb::Long from;
    vb::Long result, closing;
    Lines lines;
  } cases[] = {
      {2, 5, 3, {"    x = 1", "  End Sub", "' between"}},
      {6, 7, 0, {"    y = 1"}},
      {9, 0, 9, {"End Sub"}},
      {10, 0, 0, {}},
  };
  for (const auto& c : cases) {
    vb::Long lLine = c.from;
    std::string sKind, sName;
    DeclarationText declaration;
    PassedLines passed;
    // This is an input and must be set before the call; left empty, no closing line is looked for.
    passed.sClosing = "End Sub";
    EXPECT_EQ(FindUm(lLine, m, sKind, sName, declaration, passed), c.result) << c.from;
    EXPECT_EQ(passed.lClosingLine, c.closing) << c.from;
    EXPECT_EQ(Lines(passed.lines.begin(), passed.lines.end()), c.lines) << c.from;
  }
}

// A continued line that runs past the end leaves no declaration below it, but the closing
// line may still follow.
TEST_F(ScannerTest, PassedLinesGoOnPastAContinuationThatRunsOff) {
  vb::Long lLine = 2;
  std::string sKind, sName;
  DeclarationText declaration;
  PassedLines passed;
  passed.sClosing = "End Sub";
  EXPECT_EQ(FindUm(lLine, module({"Sub A()", "Sub B(x, _", "End Sub _"}), sKind, sName, declaration, passed), 0);
  EXPECT_EQ(passed.lClosingLine, 3);
  EXPECT_EQ(Lines(passed.lines.begin(), passed.lines.end()), (Lines{"Sub B(x, _", "End Sub _"}));
  EXPECT_EQ(sKind, "Property");
}

// Each line is read once, however many prefixes it is tested against.
TEST_F(ScannerTest, FindUmReadsEveryLineOnce) {
  // The component is kept in a variable because its module counts the reads; both calls below add
  // to the same count.
  const auto component = add("Counted", {"x = 1", "  Public Static Property Get Q() As Long", "Private y As Long",
                                         "Function F(a, _", "    b)"});
  vb::Long lLine = 1;
  std::string sKind, sName;
  DeclarationText declaration;
  PassedLines passed;
  EXPECT_EQ(FindUm(lLine, moduleOf(component), sKind, sName, declaration, passed), 2);
  lLine = 3;
  EXPECT_EQ(FindUm(lLine, moduleOf(component), sKind, sName, declaration, passed), 4);
  EXPECT_EQ(component->module->readCount(), 5);
}

TEST_F(ScannerTest, FindRaisesOverflowForAHugeTarget) {
  const host::CodeModule m = module({"x"});
  vb::Long lLine = 1;
  // 32767 is the largest signed 16-bit value, and a target of that length is still searched for.
  // The search leaves the line at 2, past the only line, so the error for one more character does
  // not depend on a line being left to compare.
  EXPECT_EQ(Find(lLine, std::string(32767, 'x'), m), vb::False);
  const Raised r = raisedBy([&] { Find(lLine, std::string(32768, 'x'), m); });
  EXPECT_EQ(r.number, 6);
  EXPECT_EQ(r.source, "Quendrilax..frmAddIn.Find");
}

TEST_F(ScannerTest, HostErrorsTravelUpWithTheRoutinesName) {
  // A module without an object behind it makes the first access fail. Error 91 is Visual Basic's
  // "object variable not set", and the source names the routine that was called.
  const host::CodeModule nothing(vb::Variant::nothing());
  vb::Long lLine = 1;
  std::string sKind, sName;
  EXPECT_EQ(raisedBy([&] { FindUm(lLine, nothing, sKind, sName); }).source, "Quendrilax..frmAddIn.FindUm");
  EXPECT_EQ(raisedBy([&] { Find(lLine, "x", nothing); }).number, 91);
}

TEST(MyTrim, RemovesLineEndsTabsAndBlanksAtTheEndOnly) {
  // Only the end is trimmed: a leading blank and a line break inside the text stay, and a text
  // made up of nothing but such characters becomes empty.
  const struct {
    std::string text, expected;
  } cases[] = {
      {"", ""},     {"\r\n\t \r\n", ""}, {"End\t \r\n", "End"}, {" lead\r\n", " lead"}, {"a\r\n b\r\n\r\n", "a\r\n b"},
      {"x.", "x."},
  };
  for (const auto& c : cases) EXPECT_EQ(MyTrim(c.text), c.expected);
}

}  // namespace
}  // namespace quendrilax
