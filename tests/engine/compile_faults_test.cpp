/*
 * Runs the fault finder over small VB modules whose faults are known beforehand and compares the
 * maps it returns with the expected ones. A module's text goes into faultsOf as one string with
 * CRLF line ends. The form test also passes the result of proceduresOf on to faultsOf, as callers
 * do for a whole project. The last test gives added hand-made maps, so it depends on neither of
 * the other two functions. The tests share no state and can run in any order.
 */
#include "tests/engine/compile_faults.h"

#include <gtest/gtest.h>

namespace compile_faults {
namespace {

// Joins the lines into a module's file, the last line ending in CRLF too. The Attribute line
// always comes first, so every case also requires that it does not count as a declaration:
// otherwise DefObj A-Z near the top of a module would be reported as standing below one.
std::string module(std::initializer_list<std::string_view> lines) {
  std::string text = "Attribute VB_Name = \"M\"\r\n";
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

TEST(CompileFaults, TheFaultsInsertedTextCanCause) {
  // Several cases come in pairs that differ in one respect, to hold the finder to both sides of a
  // rule. A label in each branch of one #If block gives no fault, for instance, while the same
  // label twice inside one branch gives one.
  const struct {
    std::string what, file;
    std::map<std::string, int> faults;
  } cases[] = {
      {"none",
       module({"Private Const msMODULE As String = \"M\"", "Sub A()", "  Const sPROCEDURE = \"A\"",
               "  On Error GoTo ErrorHandler", "  Err.Raise 5, msMODULE & sPROCEDURE", "  Exit Sub",
               "ErrorHandler:", "  Err.Raise Number:=Err.Number, _", "    Source:=Err.Source", "End Sub"}),
       {}},
      {"label twice",
       module({"Sub A()", "ErrorHandler:", "errorhandler: Beep", "End Sub"}),
       {{"label ERRORHANDLER defined twice in A", 1}}},
      {"line numbers are labels",
       module({"Sub A()", "10  Beep", "10: Beep", "End Sub"}),
       {{"label 10 defined twice in A", 1}}},
      {"On Error GoTo to no label",
       module({"Sub A()", "  On Error GoTo ErrorHandler", "End Sub", "Sub B()", "ErrorHandler:", "End Sub"}),
       {{"On Error GoTo ERRORHANDLER to no label of A", 1}}},
      {"On Error GoTo 0, -1 and a numbered handler",
       module({"Sub A()", "  On Error GoTo 0", "  On Error GoTo -1", "10  On Error GoTo 100", "100 Beep", "End Sub"}),
       {}},
      {"sPROCEDURE undeclared",
       module({"Sub A()", "  Debug.Print sPROCEDURE", "End Sub"}),
       {{"SPROCEDURE used in A and declared nowhere", 1}}},
      {"sPROCEDURE of another procedure",
       module({"Sub A()", "  Const sPROCEDURE = \"A\"", "End Sub", "Sub B()", "  Debug.Print sPROCEDURE ' not A's",
               "End Sub"}),
       {{"SPROCEDURE used in B and declared nowhere", 1}}},
      {"msMODULE undeclared",
       module({"Sub A()", "  Debug.Print msMODULE", "End Sub"}),
       {{"MSMODULE used in A and declared nowhere", 1}}},
      {"in strings and comments names are no use",
       module({"Sub A()", "  Debug.Print \"msMODULE\" ' sPROCEDURE", "  ' ShowError", "End Sub"}),
       {}},
      {"ShowError undeclared",
       module({"Sub A()", "  ShowError \"\", \"M\", \"A\"", "End Sub"}),
       {{"SHOWERROR called and declared nowhere in the project", 1}}},
      {"module constant twice",
       module({"Private Const msMODULE As String = \"M\"", "Option Explicit",
               "PRIVATE CONST MSMODULE As String = \"Old\"", "Sub A()", "End Sub"}),
       {{"constant MSMODULE declared twice in the module", 1}}},
      {"procedure constant twice",
       module({"Sub A()", "  Const sPROCEDURE = \"A\"", "  Const sPROCEDURE = \"A\"", "End Sub"}),
       {{"constant SPROCEDURE declared twice in A", 1}}},
      {"sPROCEDURE used where its declaration is not compiled",
       module({"#If VBA7 Then", "Sub A(ByVal p As LongPtr)", "#Else", "Sub A(ByVal p As Long)",
               "  Const sPROCEDURE = \"A\"", "#End If", "  Debug.Print sPROCEDURE", "End Sub"}),
       {{"SPROCEDURE used in a branch of A without its declaration", 1}}},
      {"sPROCEDURE declared around its use",
       module({"Sub A()", "  Const sPROCEDURE = \"A\"", "#If DEBUGGING Then", "  Debug.Print sPROCEDURE", "#End If",
               "End Sub"}),
       {}},
      {"an On Error GoTo where its label is not compiled",
       module({"Sub A()", "  On Error GoTo Fail", "#If DEBUGGING Then", "Fail:", "#End If", "End Sub"}),
       {{"On Error GoTo FAIL in a branch of A without the label", 1}}},
      {"a label in each branch, an On Error GoTo in each",
       module({"Sub A()", "#If VBA7 Then", "  On Error GoTo Fail", "Fail:", "#ElseIf Win64 Then",
               "  On Error GoTo Fail", "Fail:", "#Else", "Fail:", "#End If", "End Sub"}),
       {}},
      {"a label twice in one branch",
       module({"Sub A()", "#If VBA7 Then", "Fail:", "Fail:", "#End If", "End Sub"}),
       {{"label FAIL defined twice in A", 1}}},
      {"a module constant in each branch",
       module(
           {"#If VBA7 Then", "Private Const msMODULE = \"M\"", "#Else", "Private Const msMODULE = \"M\"", "#End If"}),
       {}},
      {"Deftype statements below a declaration",
       module({"DefLng A-Z", "Option Explicit", "Private Const msMODULE As String = \"M\"", "DefObj O",
               "Private x As Long", "DefInt I"}),
       {{"Deftype statement below a declaration", 2}}},
      {"Deftype statements above every declaration",
       module({"' types", "DefObj A-Z", "Option Explicit", "#If VBA7 Then", "DefLngPtr P", "#End If",
               "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)"}),
       {}},
      {"one-line procedures and indented ones",
       module({"Sub A(): Beep: End Sub", "  Sub B()", "ErrorHandler:", "  End Sub", "  Sub C()",
               "ErrorHandler:", "  End Sub"}),
       {}},
  };
  // The empty set says that no other module declares a procedure, which the ShowError case needs
  // to get its fault. EXPECT_EQ lets the remaining cases run after a failure, and c.what tells
  // which one failed.
  for (const auto& c : cases) EXPECT_EQ(faultsOf(c.file, {}), c.faults) << c.what;
}

TEST(CompileFaults, AFormsHeaderIsNoCodeAndShowErrorMayBeDeclaredElsewhere) {
  // The designer part holds what could pass for code: an End on a line of its own, and assignments
  // such as Caption = "Go". Code begins after the Attribute line, and its one call of ShowError is
  // the only possible fault.
  const std::string form =
      "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   BeginProperty Font\r\n      Name = \"Arial\"\r\n   EndProperty\r\n"
      "   Begin VB.CommandButton cmd\r\n      Caption = \"Go\"\r\n   End\r\nEnd\r\nAttribute VB_Name = \"frmMain\"\r\n"
      "Private Sub cmd_Click()\r\n  ShowError \"\", \"frmMain\", \"cmd_Click\"\r\nEnd Sub\r\n";
  // Nothing declares ShowError here, so exactly one kind of fault is left. A second one would mean
  // that the header was read as code.
  EXPECT_EQ(faultsOf(form, {}).size(), 1u);
  // The same form again, now with the procedures of another module that declares ShowError: the
  // fault must go. The parentheses around the expected map keep the macro from splitting it at the
  // comma between its template arguments.
  EXPECT_EQ(faultsOf(form, proceduresOf(module({"Public Sub ShowError(ByVal s As String)", "End Sub"}))),
            (std::map<std::string, int>{}));
}

TEST(CompileFaults, AddedCountsOnlyWhatIsNew) {
  const std::map<std::string, int> before{{"a", 1}, {"b", 2}};
  // b falls from 2 to 1 and a stays at 1. A fault that became rarer is not an added one.
  EXPECT_EQ(added(before, {{"a", 1}, {"b", 1}}), std::vector<std::string>{});
  // a rises from 1 to 2 and c from 0 to 1, so both are named, in the order of the map. b is gone
  // altogether and is not mentioned.
  EXPECT_EQ(added(before, {{"a", 2}, {"c", 1}}), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
}  // namespace compile_faults
