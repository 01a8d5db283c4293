/*
 * Builds the text of Visual Basic forms and modules from a fixed number sequence and writes it to
 * disk as projects. Text is held as vectors of lines without line ends until joined turns them
 * into one string. A form is its designer block followed by code, while a module has a single
 * attribute line ahead of the same code. One Dice is passed by reference through the code
 * generation, so the order of the rolls decides the content: one more roll changes everything
 * after it.
 */
#include "tests/bench/generated_project.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace bench {

namespace {

using Lines = std::vector<std::string>;

// A fixed sequence of numbers, so that every run generates the same module.
class Dice {
 public:
  // Both ends are included: roll(10, 40) takes the remainder by 31 and adds 10. The caller keeps
  // to at or above from.
  uint32_t roll(uint32_t from, uint32_t to) {
    // The unsigned product wraps modulo 2^64. In such a generator the low bits repeat after short
    // periods, so the result is taken from the upper 31 bits.
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return from + static_cast<uint32_t>(state_ >> 33) % (to - from + 1);
  }

 private:
  uint64_t state_ = 10;
};

// The three entries of "cmd" give it three chances in eight. The roll in declaration runs from 0
// to 7 and has to follow the length of this table.
const char* const kControls[] = {"cmd", "cmd", "cmd", "txtName", "txtAmount", "lstItems", "lblTitle", "picFrame"};

Lines designer(const std::string& name) {
  Lines lines{"VERSION 5.00", "Begin VB.Form " + name, "   Caption         =   \"Generated\"",
              "   ClientHeight    =   4500", "   ClientWidth     =   6000"};
  // A negative index leaves out the Index line. The three "cmd" buttons get 0, 1 and 2 and so form
  // a control array, which is why their event procedure takes an Index.
  const auto control = [&](const char* type, const char* name, int index) {
    lines.push_back(std::string("   Begin VB.") + type + " " + name);
    if (index >= 0) lines.push_back("      Index           =   " + std::to_string(index));
    lines.insert(lines.end(), {"      Height          =   375", "      Width           =   1215", "   End"});
  };
  for (int i = 0; i < 3; ++i) control("CommandButton", "cmd", i);
  control("TextBox", "txtName", -1);
  control("TextBox", "txtAmount", -1);
  control("ListBox", "lstItems", -1);
  control("Label", "lblTitle", -1);
  control("PictureBox", "picFrame", -1);
  lines.insert(lines.end(),
               {"End", "Attribute VB_Name = \"" + name + "\"", "Attribute VB_GlobalNameSpace = False",
                "Attribute VB_Creatable = False", "Attribute VB_PredeclaredId = True", "Attribute VB_Exposed = False"});
  return lines;
}

// The declaration lines of procedure n; event procedures are named after the controls.
Lines declaration(size_t n, Dice& dice, std::string& kind) {
  const std::string id = std::to_string(n);
  // The kinds take turns by number, and only case 0 rolls the dice. kind becomes the word after
  // "End" in the closing line, so it has to match the declaration.
  switch (n % 6) {
    case 0: {
      kind = "Sub";
      const std::string control = kControls[dice.roll(0, 7)];
      if (control == "cmd") return {"Private Sub cmd_Click(Index As Integer)"};
      return {"Private Sub " + control + "_Change" + id + "()"};
    }
    case 1:
      kind = "Sub";
      return {"Private Sub Form_Resize" + id + "()"};
    case 2:
      kind = "Function";
      return {"Private Function Compute" + id + "(ByVal a As Long, _", "                           ByVal b As Long, _",
              "                           Optional ByVal c As Long = 0) As Long"};
    case 3:
      kind = "Property";
      return {"Public Property Get Value" + id + "() As Long"};
    case 4:
      kind = "Property";
      return {"Public Property Let Value" + id + "(ByVal vNew As Long)"};
    default:
      kind = "Sub";
      return {"Public Sub Helper" + id + "(ByRef sText As String)"};
  }
}

// Drawn by a roll from 0 to 14, so the range there changes with the number of entries. The byte E9
// is an accented e in code page 1252, which makes the text invalid as UTF-8.
const char* const kBody[] = {
    "    Dim lCount As Long",
    "    lCount = lCount + 1",
    "    ' keeps the running total in step",
    "    If lCount > 100 Then",
    "        lCount = 0",
    "    End If",
    "    Debug.Print \"Step \"; lCount",
    "    mTotal = mTotal + lCount * 2",
    "    Call Refresh",
    "    With txtName",
    "        .Text = CStr(mTotal)",
    "    End With",
    "",
    "    sName = \"caf\xE9 \" & _",
    "        CStr(lCount)",
};

void appendProcedure(Lines& code, size_t n, Dice& dice) {
  std::string kind;
  const Lines head = declaration(n, dice, kind);
  code.insert(code.end(), head.begin(), head.end());
  const uint32_t length = dice.roll(10, 40);  // declaration and closing line included
  // Starting at head.size() + 1 leaves room for the closing line: a three-line head with length 10
  // gets six body lines, and 3 + 6 + 1 = 10.
  for (size_t i = head.size() + 1; i < length; ++i) code.push_back(kBody[dice.roll(0, 14)]);
  code.push_back("End " + kind);
  code.push_back("");
  if (dice.roll(0, 3) == 0)
    code.insert(code.end(), {"' ----------------------------------------", "' What follows", ""});
}

Lines generatedCode(size_t codeLines) {
  Lines code{"Option Explicit",
             "Private mTotal As Long",
             "Private sName As String",
             "Private Const msTITLE As String = \"Generated \" & _",
             "    \"form\"",
             ""};
  // Starting afresh on each call makes modules of one size get identical code, and a larger module
  // begins with the procedures of a smaller one.
  Dice dice;
  // A procedure with what follows it takes at most 44 lines: none is cut off.
  for (size_t n = 0; code.size() + 50 < codeLines; ++n) appendProcedure(code, n, dice);
  while (code.size() < codeLines) code.push_back("' the end of the module");
  return code;
}

std::string joined(std::initializer_list<Lines> parts) {
  std::string bytes;
  for (const Lines& part : parts)
    for (const std::string& line : part) bytes.append(line).append("\r\n");
  return bytes;
}

}  // namespace

std::string generatedForm(size_t codeLines, const std::string& name) {
  return joined({designer(name), generatedCode(codeLines)});
}

std::string generatedModule(size_t codeLines, const std::string& name) {
  return joined({{"Attribute VB_Name = \"" + name + "\""}, generatedCode(codeLines)});
}

std::filesystem::path writeGeneratedProject(const std::filesystem::path& folder, size_t codeLines) {
  std::filesystem::create_directories(folder);
  // Binary mode keeps the CR LF ends as they are. The temporary stream closes at the end of the
  // statement, so the file is written out before the path is returned.
  std::ofstream(folder / "Big.frm", std::ios::binary) << generatedForm(codeLines, kFormName);
  std::filesystem::path vbp = folder / "P.vbp";
  std::ofstream(vbp, std::ios::binary) << "Type=Exe\r\nForm=Big.frm\r\nName=\"Generated\"\r\n";
  return vbp;
}

constexpr const char* kErrorRoutine =
    "Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, ByVal sSourceProcedure As "
    "String)\r\n"
    "    MsgBox sUserMsg & vbCr & sSourceModule & \".\" & sSourceProcedure\r\n"
    "End Sub\r\n";

std::filesystem::path writeGeneratedProject(const std::filesystem::path& folder, size_t modules, size_t codeLines) {
  std::filesystem::create_directories(folder);
  std::string vbp = "Type=Exe\r\n";
  // Counting from 1 makes the first module a standard one: three modules give Module1.bas,
  // Module2.bas and Form3.frm. The error routine comes on top of codeLines, as three more lines in
  // Module1.bas.
  for (size_t n = 1; n <= modules; ++n) {
    const std::string id = std::to_string(n);
    if (n % 3 == 0) {
      std::ofstream(folder / ("Form" + id + ".frm"), std::ios::binary) << generatedForm(codeLines, "frmGenerated" + id);
      vbp += "Form=Form" + id + ".frm\r\n";
    } else {
      // The first module declares the error routine that the default footers call.
      std::ofstream(folder / ("Module" + id + ".bas"), std::ios::binary)
          << generatedModule(codeLines, "Module" + id) << (n == 1 ? kErrorRoutine : "");
      vbp += "Module=Module" + id + "; Module" + id + ".bas\r\n";
    }
  }
  vbp += "Name=\"Generated\"\r\n";
  std::filesystem::path path = folder / "P.vbp";
  std::ofstream(path, std::ios::binary) << vbp;
  return path;
}

}  // namespace bench
