/*
 * Checks that a module read from disk, edited by lines and written back differs from its file in
 * nothing but the edits. Most tests write raw bytes into a test folder, read them as a module,
 * edit by line index and compare bytes() or the saved file with the bytes expected. Indexes count
 * the visible lines, so hidden Attribute lines appear in the expected bytes but never shift an
 * index. The tests that save more than once also rest on what a save leaves behind: the saved
 * lines and the stamp of the file on disk.
 */
#include "platform/ide/files/module_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ide/base/error_testing.h"
#include "platform/ide/base/test_folder.h"
#include "platform/runtime/strings.h"

namespace ide {
namespace {

using test_support::failureOf;
using test_support::TestFolder;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

// GoogleTest makes a new fixture for each test, so file names can be used again from test to test.
// The folder lasts as long as the fixture because save goes back to the file by its path long
// after read has returned.
class ModuleFileTest : public ::testing::Test {
 protected:
  // The bytes go to disk untouched, so a case can mix line ends and hold bytes above 7F. The
  // default code page is 1252, as the failure message in TextTheCodePageCannotHoldIsNotWritten
  // shows.
  ModuleFile read(std::string_view name, std::string_view bytes) const {
    return ModuleFile::read(folder.write(name, bytes), CodePage());
  }
  TestFolder folder;
};

TEST_F(ModuleFileTest, ShowsWhatTheIdeShowsAndGivesBackTheSameBytes) {
  // Two results are easy to get wrong. A lone CR in a file that also has LF belongs to its line,
  // so "y\rz" stays one line, while in a file with CR alone it ends the line. A final line end
  // adds no empty line: "Option Explicit\r\n\r\n" shows two lines, not three.
  const struct {
    std::string name, bytes;
    Lines visible;
  } cases[] = {
      {"crlf.bas", "Attribute VB_Name = \"M\"\r\nOption Explicit\r\nDim x\r\n", {"Option Explicit", "Dim x"}},
      {"lf.bas", "Attribute VB_Name = \"M\"\nOption Explicit\nDim x\n", {"Option Explicit", "Dim x"}},
      {"nofinal.bas", "Attribute VB_Name = \"M\"\r\nOption Explicit\r\nDim x", {"Option Explicit", "Dim x"}},
      {"mixed.bas", "Attribute VB_Name = \"M\"\nA\r\nB\nC", {"A", "B", "C"}},
      {"empty.bas", "", {}},
      {"header-only.bas", "Attribute VB_Name = \"M\"\r\n", {}},
      {"no-name.bas", "Option Explicit\r\n\r\n", {"Option Explicit", ""}},
      {"tabs-and-cr.bas", "\tx = 1\r\ny\rz\r\n", {"\tx = 1", "y\rz"}},
      {"lf-lone-cr-last.bas", "A\nB\r", {"A", "B"}},
      {"umlaut.bas",
       "Attribute VB_Name = \"Gr\xF6\xDF"
       "e_2\"\r\nDim x\r\n",
       {"Dim x"}},
      {"cr-only.bas", "Attribute VB_Name = \"M\"\rOption Explicit\rDim x\r", {"Option Explicit", "Dim x"}},
      {"cr-only-nofinal.bas", "Attribute VB_Name = \"M\"\rA\r\rB", {"A", "", "B"}},
      {"ansi.bas",
       "s = \"\xE9\xFC\xA3 \x80\x81\x8D\x8F\x90\x9D\x9F\"\r\n",
       {"s = \"éü£ €\u0081\u008D\u008F\u0090\u009DŸ\""}},
      {"hidden.cls",
       "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"C\"\r\n"
       "Attribute VB_Exposed = False\r\nPublic WithEvents x As Foo\r\nAttribute x.VB_VarHelpID = -1\r\n"
       "Property Get Value()\r\nAttribute Value.VB_UserMemId = 0\r\nEnd Property\r\n",
       {"Public WithEvents x As Foo", "Property Get Value()", "End Property"}},
      {"form.frm",
       "VERSION 5.00\r\nObject = \"{X}#2.0#0\"; \"x.ocx\"\r\nBegin VB.Form F\r\n   BeginProperty Font\r\n"
       "      Name = \"Arial\"\r\n   EndProperty\r\n   Begin VB.Label l\r\n   End\r\nEnd\r\nAttribute VB_Name = "
       "\"F\"\r\n"
       "Private Sub Form_Load()\r\nEnd Sub\r\n",
       {"Private Sub Form_Load()", "End Sub"}},
  };
  for (const auto& c : cases) {
    const ModuleFile file = read(c.name, c.bytes);
    EXPECT_EQ(file.text().visibleLines(), c.visible) << c.name;
    // The bytes must match even where the visible lines leave something out, such as the hidden
    // header, an Attribute line in the middle or a missing final line end.
    EXPECT_EQ(file.bytes(), c.bytes) << c.name;
    EXPECT_FALSE(file.changed());
  }
}

TEST_F(ModuleFileTest, InsertedLinesTakeTheFilesLineEndAndKeepHiddenLinesInPlace) {
  // The index is a place between visible lines. Inserting at 1 after "Sub S()" puts the new line
  // behind the hidden Attribute line too, since that belongs to the line above it. An empty file
  // has no line end to copy, and the new line gets CR LF. Where the last line had no line end, it
  // gets one and the new last line goes without.
  const struct {
    std::string bytes;
    size_t at;
    std::string expected;
  } cases[] = {
      {"A\r\nB\r\n", 1, "A\r\nnew\r\nB\r\n"},
      {"A\nB\n", 2, "A\nB\nnew\n"},
      {"A\r\nB", 2, "A\r\nB\r\nnew"},  // still no final line end
      {"A\nB", 0, "new\nA\nB"},
      {"", 0, "new\r\n"},
      {"Attribute VB_Name = \"M\"\nA\n", 0, "Attribute VB_Name = \"M\"\nnew\nA\n"},
      {"Sub S()\r\nAttribute S.VB_UserMemId = 0\r\nEnd Sub\r\n", 1,
       "Sub S()\r\nAttribute S.VB_UserMemId = 0\r\nnew\r\nEnd Sub\r\n"},
      {"Sub S()\r\nEnd Sub\r\nAttribute X.VB_Description = \"d\"", 2,
       "Sub S()\r\nEnd Sub\r\nAttribute X.VB_Description = \"d\"\r\nnew"},
      {"x = \"\x80\"\n", 1, "x = \"\x80\"\n\xE9t\xE9\n"},
      {"Attribute VB_Name = \"M\"\rA\rB\r", 1, "Attribute VB_Name = \"M\"\rA\rnew\rB\r"},
      {"A\rB", 2, "A\rB\rnew"},
  };
  for (const auto& c : cases) {
    ModuleFile file = read("m.bas", c.bytes);
    // The one case that starts with "x =" inserts a word with accents, so that encoding is tested
    // as well: "été" must come out as the three bytes E9 74 E9.
    file.insertLines(c.at, {c.bytes.starts_with("x =") ? "été" : "new"});
    EXPECT_TRUE(file.changed());
    EXPECT_EQ(file.bytes(), c.expected) << c.bytes;
  }
}

// An insertion's text is kept whole, its own line ends and all: the file written has the
// file's line end after each of its lines.
TEST_F(ModuleFileTest, TheLinesOfAnInsertedTextTakeTheFilesLineEnd) {
  const struct {
    std::string bytes;
    // A text that ends in a line end does not add an empty line for it: "x\r\ny\r\n" is two lines,
    // so "z" goes in at index 3. A second line end in a row does add one, as in "z\r\n\r\n".
    std::vector<std::string> texts;  // inserted one after the other from line 1 on
    std::string expected;
  } cases[] = {
      {"A\r\nB\r\n", {"x\r\ny\r\nz"}, "A\r\nx\r\ny\r\nz\r\nB\r\n"},
      {"A\nB\n", {"x\r\ny\r\nz"}, "A\nx\ny\nz\nB\n"},
      {"A\rB\r", {"x\r\ny\nz\r"}, "A\rx\ry\rz\rB\r"},
      {"A\r\nB", {"x\ny\rz\r\n\r\n"}, "A\r\nx\r\ny\r\nz\r\n\r\nB"},
      {"A\r\nB\r\n", {"x\r\ny\r\n", "z"}, "A\r\nx\r\ny\r\nz\r\nB\r\n"},
  };
  for (const auto& c : cases) {
    ModuleFile file = read("m.bas", c.bytes);
    size_t at = 1;
    for (const std::string& text : c.texts) {
      std::vector<std::string_view> lines;
      // The lines have to be views of this same text, because the insertion works out each line's
      // place from the distance between the two pointers. For "x\r\ny\r\nz" the distances are 0, 3
      // and 6.
      vb::forEachCodeLine(text, [&](std::string_view line) { lines.push_back(line); });
      file.insertLines(at, text, lines);
      at += lines.size();
    }
    EXPECT_EQ(file.bytes(), c.expected) << c.texts.front();
  }
}

TEST_F(ModuleFileTest, LinesOfTheFileDecodedOrNotAndInsertedOnesWriteBackInTheirOrder) {
  // Lines of the file are written as runs of its bytes, the inserted ones between them: every
  // mix of ASCII lines, decoded ones and insertions, ASCII or not, before, between and after.
  // ED 40 would be encoded again as FA 5C: a line of the file taken for an inserted one shows.
  const std::string file932 = "A\r\n' \xED\x40\r\n' \x83\x65\r\nB\r\n' \xED\x40\r\n";
  // In code page 932 a byte such as 40, an ASCII character by itself, can be the second half of a
  // character, so the test needs this page and not the default one.
  ModuleFile file = ModuleFile::read(folder.write("m.bas", file932), CodePage(932));
  // Each index applies to the text as the insertions before it left it. After the first four, the
  // order is first, A, the ED 40 line, 30B9, x, the 83 65 line and so on, so the "y" put in at 5
  // lands right after "x". The inserted 30C6 encodes to 83 65, the same bytes as a line of the
  // file, and both must appear.
  const struct {
    size_t at;
    std::string text;
  } insertions[] = {{5, "end"}, {2, "x"}, {2, "' \u30b9"}, {0, "first"}, {5, "y"}, {4, "' \u30c6"}, {9, "z"}};
  for (const auto& insertion : insertions) file.insertLines(insertion.at, {insertion.text});
  EXPECT_EQ(file.bytes(),
            "first\r\nA\r\n' \xED\x40\r\n' \x83\x58\r\n' \x83\x65\r\nx\r\ny\r\n' \x83\x65\r\nB\r\nz\r\n"
            "' \xED\x40\r\nend\r\n");
}

// A hidden line belongs to the visible line above it. Deleting that line removes both, while
// replacing it swaps the visible text only, so the Attribute line still names S after "Sub S()"
// has become "Sub T()".
TEST_F(ModuleFileTest, DeletedLinesTakeTheirHiddenLinesAlongAndReplacedOnesKeepThem) {
  const std::string sub = "Sub S()\r\nAttribute S.VB_UserMemId = 0\r\n";
  const struct {
    std::string name;
    std::string bytes;
    std::function<void(ModuleFile&)> edit;
    std::string expected;
  } cases[] = {
      {"a middle line", "A\r\nB\r\nC\r\n", [](ModuleFile& f) { f.deleteLines(1, 1); }, "A\r\nC\r\n"},
      {"every line", "A\nB", [](ModuleFile& f) { f.deleteLines(0, 2); }, ""},
      {"the last line", "A\r\nB", [](ModuleFile& f) { f.deleteLines(1, 1); }, "A"},
      {"a line with hidden lines", "A\r\n" + sub + "End Sub\r\n", [](ModuleFile& f) { f.deleteLines(1, 1); },
       "A\r\nEnd Sub\r\n"},
      {"an inserted line", "A\r\nB\r\n",
       [](ModuleFile& f) {
         f.insertLines(1, {"x", "y"});
         f.deleteLines(1, 1);
       },
       "A\r\ny\r\nB\r\n"},
      {"decoded lines among others", "\xE9\r\nA\r\n\xE8\r\nB\r\n\xE0\r\n",
       [](ModuleFile& f) {
         // Takes out the E8 line and B, one decoded line and one ASCII line. The decoded lines on
         // either side, E9 and E0, must still find their own bytes in the file.
         f.deleteLines(2, 2);
         f.insertLines(0, {"x"});
       },
       "x\r\n\xE9\r\nA\r\n\xE0\r\n"},
      {"a replaced line", sub + "End Sub\r\n", [](ModuleFile& f) { f.replaceLine(0, "Sub T()"); },
       "Sub T()\r\nAttribute S.VB_UserMemId = 0\r\nEnd Sub\r\n"},
      {"a line replaced twice", "A\nB\n",
       [](ModuleFile& f) {
         f.replaceLine(1, "x");
         // The second replacement meets a line that is no longer the file's own, so the link to
         // the place in the file has to be handed on from the first one.
         f.replaceLine(1, "été");
       },
       "A\n\xE9t\xE9\n"},
      {"a replaced line deleted", sub + "End Sub\r\n",
       [](ModuleFile& f) {
         f.replaceLine(0, "Sub T()");
         // The hidden line must go too, although the line deleted is the replacement and not the
         // one read from the file.
         f.deleteLines(0, 1);
       },
       "End Sub\r\n"},
  };
  for (const auto& c : cases) {
    ModuleFile file = read("m.bas", c.bytes);
    c.edit(file);
    EXPECT_EQ(file.bytes(), c.expected) << c.name;
  }
}

TEST_F(ModuleFileTest, LinesTakenOutAndPutBackAsTheyWereAreNoChange) {
  ModuleFile file = read("m.bas", "A\r\nB\r\n");
  const auto written = std::filesystem::last_write_time(file.path());
  file.insertLines(1, {"new"});
  EXPECT_TRUE(file.changed());
  file.deleteLines(1, 1);
  EXPECT_FALSE(file.changed());
  file.deleteLines(1, 1);
  // This "B" is a new line with the same text as the deleted one. It counts as no change because
  // the comparison is by text and not by where a line came from.
  file.insertLines(1, {"B"});
  EXPECT_FALSE(file.changed());
  file.replaceLine(0, "a");
  EXPECT_TRUE(file.changed());
  file.replaceLine(0, "A");
  // All edits have cancelled out, so save must not touch the file; the write time compared next
  // would show a rewrite even if the bytes were equal.
  file.save();
  EXPECT_EQ(std::filesystem::last_write_time(file.path()), written);

  file.deleteLines(0, 1);
  // The saved lines follow the file and not the edits, so the deleted "A" is still listed until
  // the save below.
  EXPECT_EQ(file.savedLines(), (Lines{"A", "B"}));
  file.save();
  EXPECT_EQ(folder.read("m.bas"), "B\r\n");
  EXPECT_EQ(file.savedLines(), (Lines{"B"}));
}

TEST_F(ModuleFileTest, SaveWritesTheChangedFileAndNothingElse) {
  ModuleFile file = read("m.bas", "A\r\nB\r\n");
  const auto written = std::filesystem::last_write_time(file.path());
  file.save();  // unchanged: not written at all
  EXPECT_EQ(std::filesystem::last_write_time(file.path()), written);

  file.insertLines(1, {"new"});
  file.save();
  EXPECT_EQ(folder.read("m.bas"), "A\r\nnew\r\nB\r\n");
  EXPECT_FALSE(file.changed());
  EXPECT_EQ(file.savedLines(), (Lines{"A", "new", "B"}));
  // The text has three lines by now, so index 3 appends.
  file.insertLines(3, {"more"});
  // This save compares the file with the stamp of what the first save wrote. Had the stamp stayed
  // that of the bytes first read, the module would refuse its own file.
  file.save();  // what it wrote itself is no change on disk
  EXPECT_EQ(folder.read("m.bas"), "A\r\nnew\r\nB\r\nmore\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

TEST_F(ModuleFileTest, SavedLinesAreThoseInTheFileEvenEmptyOnes) {
  ModuleFile file = read("m.bas", "A\r\n' \xE9\r\nAttribute X.VB_Description = \"d\"\r\nB\r\n");
  file.insertLines(1, {""});
  // The Attribute line is missing here because saved lines are visible lines, and the bytes E9
  // appear decoded. The empty line just inserted is not in the file yet.
  EXPECT_EQ(file.savedLines(), (Lines{"A", "' é", "B"}));
  file.save();
  EXPECT_EQ(file.savedLines(), (Lines{"A", "", "' é", "B"}));
  file.insertLines(4, {""});
  EXPECT_EQ(file.savedLines(), (Lines{"A", "", "' é", "B"}));
  file.save();
  EXPECT_EQ(folder.read("m.bas"), "A\r\n\r\n' \xE9\r\nAttribute X.VB_Description = \"d\"\r\nB\r\n\r\n");
}

// The text given up is the file's as read, or as last saved, however often it was saved.
TEST_F(ModuleFileTest, DiscardedChangesLeaveTheTextAsReadOrLastSaved) {
  ModuleFile file = read("m.bas", "A\r\nB\r\n");
  // Giving up changes when there are none must leave the text alone, not empty it.
  file.discardChanges();
  file.insertLines(1, {"x"});
  file.discardChanges();
  EXPECT_FALSE(file.changed());
  file.insertLines(2, {"new"});
  file.save();
  file.replaceLine(0, "a");
  file.deleteLines(1, 1);
  // The state to go back to is now A, B, new, as the save left it, and no longer the two lines
  // read at first.
  file.discardChanges();
  EXPECT_FALSE(file.changed());
  file.insertLines(3, {"more"});
  file.save();
  EXPECT_EQ(folder.read("m.bas"), "A\r\nB\r\nnew\r\nmore\r\n");
  EXPECT_EQ(file.savedLines(), (Lines{"A", "B", "new", "more"}));
}

TEST_F(ModuleFileTest, SaveRefusesAFileChangedOnDisk) {
  ModuleFile file = read("m.bas", "A\r\n");
  file.insertLines(1, {"new"});
  folder.write("m.bas", "edited elsewhere\r\n");
  EXPECT_EQ(failureOf([&] { file.save(); }), file.path().string() + ": changed on disk since it was read; not written");
  EXPECT_EQ(folder.read("m.bas"), "edited elsewhere\r\n");
  // The refused save keeps the edit and its changed mark, so the inserted line is not lost.
  EXPECT_TRUE(file.changed());

  // A file that is gone counts as changed on disk: the save fails and does not create it again.
  std::filesystem::remove(file.path());
  EXPECT_NE(failureOf([&] { file.save(); }).find("not written"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file.path()));
}

// The file is told from others by the hashes of its pieces: one byte changed anywhere, in a
// piece or in the bytes after the last whole one, is a file changed.
TEST_F(ModuleFileTest, SaveRefusesAFileChangedOnDiskInOneByte) {
  std::string bytes;
  // Makes slightly more than 200000 bytes: three whole pieces of 65536, together 196608, and a
  // shorter last one.
  for (int i = 0; bytes.size() < 200000; ++i) bytes += "x = " + std::to_string(i) + "\r\n";
  // 65535 and 65536 are the last byte of the first piece and the first byte of the second; 100001
  // lies inside the second. The last two offsets fall in the short piece, on the final digit and
  // on the final LF.
  for (const size_t at : {size_t{0}, size_t{31}, size_t{32}, size_t{65535}, size_t{65536}, size_t{100001},
                          bytes.size() - 3, bytes.size() - 1}) {
    ModuleFile file = read("m.bas", bytes);
    // Without an edit, save would return before it looked at the disk, and nothing would be
    // refused.
    file.insertLines(1, {"new"});
    std::string changed = bytes;
    // Picks a byte that surely differs from the old one and keeps the length, so that the hash
    // alone has to tell the files apart.
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    folder.write("m.bas", changed);
    EXPECT_EQ(failureOf([&] { file.save(); }),
              file.path().string() + ": changed on disk since it was read; not written")
        << at;
  }
}

TEST_F(ModuleFileTest, LinesNotChangedKeepTheirBytesInEveryCodePage) {
  // Code page 932 holds some characters twice (ED 40 and FA 5C), and so do others: a line is
  // never decoded and encoded again only to be written back.
  const struct {
    int codePage;
    std::string line;
  } cases[] = {
      {932, "' \xED\x40 \x87\x90 \x83\x65\x83\x58\x83\x67"},
      {1251, "MsgBox \"\xCF\xF0\xE8\xE2\xE5\xF2\""},
      {1252, "s = \"\xE9\x81\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    // The special line has a hidden line before it and a visible one after it, so the insertion
    // below splits the file's bytes right behind the line that must not be encoded again.
    const std::string bytes = "Attribute VB_Name = \"M\"\r\n" + c.line + "\r\nSub S()\r\n";
    ModuleFile file = ModuleFile::read(folder.write("m.bas", bytes), CodePage(c.codePage));
    file.insertLines(1, {"' inserted"});
    EXPECT_EQ(file.bytes(), "Attribute VB_Name = \"M\"\r\n" + c.line + "\r\n' inserted\r\nSub S()\r\n");
  }
}

TEST_F(ModuleFileTest, TextTheCodePageCannotHoldIsNotWritten) {
  ModuleFile file = read("m.bas", "Attribute VB_Name = \"M\"\r\nA\r\nB\r\n");
  file.insertLines(2, {"' Ω is no Latin letter"});
  // The reported line is that of the file to be written: the hidden header line is 1, A is 2, B is
  // 3 and the inserted line is 4.
  const std::string expected = file.path().string() + " line 4: the text cannot be written in code page 1252";
  EXPECT_EQ(failureOf([&] { file.bytes(); }), expected);
  EXPECT_EQ(failureOf([&] { file.save(); }), expected);
  EXPECT_EQ(folder.read("m.bas"), "Attribute VB_Name = \"M\"\r\nA\r\nB\r\n");
}

TEST_F(ModuleFileTest, BadInputNamesFileAndLine) {
  const std::string dir = folder.path().string();  // ends in a slash
  const struct {
    std::string name, bytes, message;
  } cases[] = {
      {"nul.bas", "A\r\nB\r\nC\0D\r\n"s, "nul.bas line 3: not a text file (it holds a NUL byte)"},
      {"open.frm", "VERSION 5.00\r\nBegin VB.Form F\r\n  Caption = \"x\"\r\n", "open.frm line 2: Begin without End"},
      {"inner.frm", "VERSION 5.00\r\nBegin VB.Form F\r\n  Begin VB.Label l\r\nEnd\r\n",
       "inner.frm line 2: Begin without End"},
      {"prop.frm", "Begin VB.Form F\r\n  BeginProperty Font\r\nEnd\r\n",
       "prop.frm line 2: BeginProperty without EndProperty"},
      {"endprop.frm", "Begin VB.Form F\r\n  EndProperty\r\nEnd\r\n",
       "endprop.frm line 2: EndProperty without BeginProperty"},
      {"blank.bas", "Attribute VB_Name = \"Not a name\"\r\n",
       "blank.bas line 1: VB_Name \"Not a name\" is no VB name (a letter, then letters, digits or _)"},
      {"digit.cls", "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"1st\"\r\n",
       "digit.cls line 2: VB_Name \"1st\" is no VB name (a letter, then letters, digits or _)"},
      {"empty.bas", "Attribute VB_Name = \"\"\r\n",
       "empty.bas line 1: VB_Name \"\" is no VB name (a letter, then letters, digits or _)"},
      {"long.bas", "Attribute VB_Name = \"M\" Option Explicit Dim x As Long Dim y As Long\r\n",
       "long.bas line 1: VB_Name \"\"M\" Option Explicit Dim x As Long Dim y ...\" is no VB name (a letter, then "
       "letters, digits or _)"},
  };
  for (const auto& c : cases) {
    folder.write(c.name, c.bytes);
    EXPECT_EQ(failureOf([&] { ModuleFile::read(folder.path(c.name), CodePage()); }), dir + c.message);
  }
  EXPECT_EQ(failureOf([&] { ModuleFile::read(folder.path("missing.bas"), CodePage()); }),
            dir + "missing.bas: file not found");
  // A directory exists under the name, so it must get a message of its own and not "file not
  // found".
  std::filesystem::create_directory(folder.path("dir.bas"));
  EXPECT_EQ(failureOf([&] { ModuleFile::read(folder.path("dir.bas"), CodePage()); }),
            dir + "dir.bas: not a regular file");
}

TEST_F(ModuleFileTest, HugeInputWorks) {
  const std::string longLine(1 << 20, 'x');
  ModuleFile wide = read("wide.bas", "' " + longLine + "\r\n");
  // The size is that of the long line plus two for the quote mark and the blank before it: 1048576
  // + 2.
  EXPECT_EQ(wide.text().text(0).size(), longLine.size() + 2);

  std::string many;
  for (int i = 0; i < 200000; ++i) many += "x = " + std::to_string(i) + "\r\n";
  ModuleFile tall = read("tall.bas", many);
  EXPECT_EQ(tall.text().size(), 200000u);
  EXPECT_EQ(tall.text().text(199999), "x = 199999");
  EXPECT_EQ(tall.bytes(), many);
}

// The bytes go out in pieces, and a piece's end falls anywhere in a line or its line end: the
// file written is the text's, and is the one its stamp knows when it is saved again.
TEST_F(ModuleFileTest, ALargeModuleWithManyInsertedLinesIsWrittenWholeAndSavedAgain) {
  std::string bytes, expected;
  for (int i = 0; i < 30000; ++i) {
    // Every thousandth line holds E9 and is therefore kept decoded, so the runs of plain file
    // lines are broken up here and there.
    const std::string line = "x = " + std::to_string(i) + (i % 1000 == 0 ? " ' \xE9" : "");
    bytes += line + "\r\n";
    expected += line + "\r\n";
    // Of the lines inserted after each third line, those after an even number are ASCII and the
    // others need encoding, so both kinds alternate through the pieces.
    if (i % 3 == 0) expected += i % 2 == 0 ? "' inserted\r\n" : "' ins\xE9r\xE9\r\n";
  }
  // Both texts end in the same line, number 29999: it is not divisible by 3, so no insertion
  // follows it, and cutting two bytes from each takes off the same CR LF.
  bytes.resize(bytes.size() - 2);  // no line end after the last line
  expected.resize(expected.size() - 2);
  ModuleFile file = read("large.bas", bytes);
  // Goes from the last line to the first, so that an insertion does not shift the places still to
  // come and i + 1 stays right.
  for (size_t i = 30000; i-- > 0;)
    if (i % 3 == 0) file.insertLines(i + 1, {i % 2 == 0 ? "' inserted" : "' ins\u00E9r\u00E9"});
  // Compared whole: GoogleTest's diff of two such texts takes minutes.
  EXPECT_TRUE(file.bytes() == expected);
  file.save();
  EXPECT_TRUE(folder.read("large.bas") == expected);
  file.insertLines(0, {"' again"});
  // This save passes only if the stamp taken from the pieces as they were written equals the one
  // taken from the file read back.
  file.save();
  EXPECT_TRUE(folder.read("large.bas") == "' again\r\n" + expected);
}

}  // namespace
}  // namespace ide
