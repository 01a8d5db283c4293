/*
 * Checks which lines count as an inserted block, which names are told from them, and how those
 * names are replaced. Blocks are made from the default templates or from short texts written in
 * the test, then held against lines that were re-listed, edited, cut short or renamed. found puts
 * the answer and the names into one string, so a single comparison covers both. The update test
 * goes the whole way: isAt fills names, and withCurrentNames uses them on the same lines.
 */
#include "quendrilax/processing/inserted_block.h"

#include "quendrilax/processing/processing_fixture.h"
#include "quendrilax/templates/sections.h"

namespace quendrilax {
namespace {

class InsertedBlockTest : public ProcessingTest {
 protected:
  // The default template of that place with its sections resolved for sName in component.
  static std::string resolved(int templateIndex, const std::string& sName,
                              const std::shared_ptr<host::fake::VBComponent>& component) {
    // The sections kept depend on both the procedure's name and its component, which is why the
    // footer test needs a form with a control as well as a plain module.
    return IntelligentSelectiveDelete(Templates::defaultText(templateIndex), sName,
                                      host::VBComponent(vb::Variant(component)));
  }
  static Lines header(const std::string& name, const std::string& date = "March, 2024") {
    return defaultHeader(name, date);
  }
  static Lines edited(Lines lines, auto&& edit) {
    // lines is a copy, so a case can spoil one line of a good block without touching the others.
    edit(lines);
    return lines;
  }
};

// The lines as the walk holds them.
std::vector<std::string_view> views(const Lines& lines) { return {lines.begin(), lines.end()}; }

// What a block is found to be: not the add-in's, or the add-in's with these names in it.
std::string found(const InsertedBlock& block, const Lines& lines, size_t from = 0) {
  std::vector<NameInBlock> names;
  // The names are read only after a match, as a failed one may leave some behind.
  if (!block.isAt(views(lines), from, &names)) return "not inserted";
  std::string out = "inserted";
  // The name is cut from the raw line, so a wrong position or size shows up in the expected
  // string, and the name appears in its own case although matching ignores case.
  for (const NameInBlock& name : names)
    out += std::string(" %") + name.placeholder + "=" + lines[from + name.line].substr(name.at, name.size);
  return out;
}

TEST_F(InsertedBlockTest, ProcedureHeaders) {
  const auto module1 = add("Module1", {});
  const InsertedBlock block = InsertedBlock::procedureHeader(resolved(Templates::Header, "Total", module1), "Sub");
  // The cases that still match differ only in case, blanks, date or name. In the others one line
  // is changed, added or missing, or the text is the user's own.
  const struct {
    const char* name;
    Lines lines;
    std::string expected;
  } cases[] = {
      {"as inserted", header("Total"), "inserted %n=Total"},
      {"in another month", header("Total", "December, 1999"), "inserted %n=Total"},
      {"re-listed by the IDE",
       {"    '", "    ' Author: Some Programmer - March, 2024", "    '", "    Const sPROCEDURE As String = \"Total\"",
        "", "    On Error GoTo ErrorHandler"},
       "inserted %n=Total"},
      {"other blanks and tabs",
       {"'", " \t'   Author:\tSome   Programmer - March, 2024  ", "'", "CONST  sPROCEDURE As String =  \"Total\"\t",
        "  ", "On Error  Goto ErrorHandler"},
       "inserted %n=Total"},
      {"of a procedure renamed since", header("OldTotal"), "inserted %n=OldTotal"},
      {"with a line changed",
       edited(header("Total"), [](Lines& l) { l[1] = "\t' Author:  Another Programmer - March, 2024"; }),
       "not inserted"},
      {"with a line added", edited(header("Total"), [](Lines& l) { l.insert(l.begin() + 2, "\t' more"); }),
       "not inserted"},
      {"with a line taken out", edited(header("Total"), [](Lines& l) { l.erase(l.begin() + 4); }), "not inserted"},
      {"cut short by the end", edited(header("Total"), [](Lines& l) { l.pop_back(); }), "not inserted"},
      {"with the marker gone", edited(header("Total"), [](Lines& l) { l.erase(l.begin()); }), "not inserted"},
      {"a comment of the user's", {"' Adds them up.", "    Total = a + b"}, "not inserted"},
  };
  for (const auto& c : cases) EXPECT_EQ(found(block, c.lines), c.expected) << c.name;
  // A block is found where it starts, and lines after it do not matter.
  Lines body = header("Total");
  body.insert(body.begin(), "    x = 1");
  body.push_back("    Total = 1");
  // isAt does not search: the block must begin exactly at from, so asking at the line above it
  // fails although the block follows.
  EXPECT_EQ(found(block, body, 1), "inserted %n=Total");
  EXPECT_EQ(found(block, body, 0), "not inserted");
}

TEST_F(InsertedBlockTest, FootersFollowTheKindAndTheEventSections) {
  const auto module1 = add("Module1", {});
  const auto frmMain = add("frmMain", {}, host::fake::Form, {"cmd"});
  // The kind is part of the block's text, so a footer made for a Function does not match a Sub's,
  // and one with the event sections does not match one without. A footer that matches tells no
  // names, as the expected "inserted" alone shows.
  const InsertedBlock plain = InsertedBlock::footer(resolved(Templates::Footer, "Total", module1), "Function");
  const InsertedBlock event = InsertedBlock::footer(resolved(Templates::Footer, "cmd_Click", frmMain), "Sub");
  EXPECT_EQ(found(plain, footer("Function", false)), "inserted");
  EXPECT_EQ(found(plain, footer("Sub", false)), "not inserted");
  EXPECT_EQ(found(plain, footer("Function", true)), "not inserted");
  EXPECT_EQ(found(event, footer("Sub", true)), "inserted");
  EXPECT_EQ(found(event, footer("Sub", false)), "not inserted");
  EXPECT_EQ(
      found(event, edited(footer("Sub", true), [](Lines& l) { l[4] = "    ShowError \"x\", msMODULE, sPROCEDURE"; })),
      "not inserted");
  // Re-listed: the blank line of the resolved section loses its blanks, indentation changes.
  EXPECT_EQ(found(event, {"", "Exit Sub", "ErrorHandler:", "ShowError \"\", msMODULE, sPROCEDURE", "", "Exit Sub",
                          "Resume", "'"}),
            "inserted");
}

TEST_F(InsertedBlockTest, ModuleHeadersWithAndWithoutPlaceholders) {
  const InsertedBlock standard = InsertedBlock::moduleHeader(Templates::defaultText(Templates::Module));
  EXPECT_EQ(found(standard, {"Private Const msMODULE As String = \"Ledger\""}), "inserted %o=Ledger");
  // The name differs from the module's present one and is told as it stands; the line below the
  // block is not looked at.
  EXPECT_EQ(found(standard, {"Private Const msMODULE As String = \"OldLedger\"", "Option Explicit"}),
            "inserted %o=OldLedger");
  // The pattern's last piece is the closing quote, which must end the line, so a comment added
  // after it makes the line the user's.
  EXPECT_EQ(found(standard, {"Private Const msMODULE As String = \"Ledger\" ' kept"}), "not inserted");

  // "%t" and "%n" become empty in a module header, which leaves the second line an apostrophe
  // alone. The line end after it adds no third line.
  const InsertedBlock plain = InsertedBlock::moduleHeader("' Part of the ledger\r\n' %t%n\r\n");
  EXPECT_EQ(plain.lineCount(), 2u);
  EXPECT_EQ(found(plain, {"' part of THE ledger", "'"}), "inserted");
  // The first line matches, but the module ends before the block does.
  EXPECT_EQ(found(plain, {"' part of the ledger"}), "not inserted");

  // The same name is told once for each "%o", in the order they stand; the date between them, with
  // a comma of its own, is matched but not told.
  const InsertedBlock dated = InsertedBlock::moduleHeader("' %o, %d: %o\r\n");
  EXPECT_EQ(found(dated, {"' Ledger, May, 2001: Ledger"}), "inserted %o=Ledger %o=Ledger");
}

TEST_F(InsertedBlockTest, NamesAreBroughtUpToDateAndNothingElse) {
  const InsertedBlock block = InsertedBlock::procedureHeader(Templates::defaultText(Templates::Header), "Sub");
  const Lines old = header("OldTotal", "May, 2001");
  std::vector<NameInBlock> names;
  ASSERT_TRUE(block.isAt(views(old), 0, &names));
  // The month stays May, 2001: only the name may change.
  Lines expected = header("Total", "May, 2001");
  EXPECT_EQ(withCurrentNames(old, names, "Total", "Module1"), expected);
  // Positions are asked for again because the old ones measure OldTotal, eight bytes, where Total
  // now takes five.
  ASSERT_TRUE(block.isAt(views(expected), 0, &names));
  EXPECT_EQ(withCurrentNames(expected, names, "Total", "Module1"), std::nullopt);
  // Matching ignores case but updating does not, so "total" replaces "Total". The block's lines
  // are passed by value, so expected itself stays unchanged.
  EXPECT_EQ(withCurrentNames(expected, names, "total", "Module1").value()[3],
            "\tCONST sPROCEDURE As String = \"total\"");

  const InsertedBlock twice = InsertedBlock::moduleHeader("' %o and %o\r\n");
  // The names stand at byte 4, three long, and at byte 12, five long. Replacing the first one
  // first would push the second three bytes on, and the blanks at both ends must survive.
  const Lines module{"'   Old and Older  "};
  ASSERT_TRUE(twice.isAt(views(module), 0, &names));
  // The procedure's name may be empty here, since the template has no "%n" to put it in.
  EXPECT_EQ(withCurrentNames(module, names, "", "Ledger"), (Lines{"'   Ledger and Ledger  "}));
}

TEST_F(InsertedBlockTest, MarkerLines) {
  for (const char* line : {"\t'", "'", "    '  ", " \t ' \t"}) EXPECT_TRUE(isMarkerLine(line)) << line;
  // Two apostrophes, or Rem, make a comment in VB too, but not the marker.
  for (const char* line : {"", "' x", "''", "Rem", "x '"}) EXPECT_FALSE(isMarkerLine(line)) << line;
}

}  // namespace
}  // namespace quendrilax
