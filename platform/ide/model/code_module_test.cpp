/*
 * Drives CodeModule through automation calls by member name, over real files written to a test
 * folder. moduleWith writes the bytes, reads them as a ModuleFile and keeps a second reference to
 * it, so a test can compare what the module answers with the lines the file shows. Refused calls
 * are checked for the error they raise.
 */
#include "platform/ide/model/code_module.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/automation/call.h"
#include "platform/ide/base/test_folder.h"
#include "tests/support/raised.h"

namespace ide {
namespace {

using automation::call;
using automation::get;
using test_support::TestFolder;
using Lines = std::vector<std::string>;

class CodeModuleTest : public ::testing::Test {
 protected:
  vb::Variant moduleWith(std::string_view bytes) {
    const auto file = std::make_shared<ModuleFile>(ModuleFile::read(folder.write("m.bas", bytes), CodePage()));
    files.push_back(file);
    return vb::Variant(std::make_shared<CodeModule>("Module1", file));
  }
  // Shows the file of the latest moduleWith, which must have been called before.
  Lines visible() const { return files.back()->text().visibleLines(); }

  TestFolder folder;
  std::vector<std::shared_ptr<ModuleFile>> files;
};

using tests::support::raisedBy;
using tests::support::standardError;

// CR LF counts as one line end but LF CR as two, which leaves an empty line between x and y. A
// line end that closes the text adds no further line, so "x\r\n" gives one line, while an empty
// text still gives one empty line.
TEST_F(CodeModuleTest, InsertLinesSplitsTheTextAtEveryKindOfLineEnd) {
  const struct {
    int32_t line;
    std::string text;
    Lines expected;
  } cases[] = {
      {1, "x", {"x", "A", "B", "C"}},
      {4, "x", {"A", "B", "C", "x"}},
      {2, "x\r\ny", {"A", "x", "y", "B", "C"}},
      {2, "x\ry\nz", {"A", "x", "y", "z", "B", "C"}},
      {2, "x\n\ry", {"A", "x", "", "y", "B", "C"}},
      {2, "x\r\n", {"A", "x", "B", "C"}},
      {2, "", {"A", "", "B", "C"}},
      {2, "\r\n", {"A", "", "B", "C"}},
      {2, "\r\n\r\n", {"A", "", "", "B", "C"}},
      {2, "\tx = 1\t' é", {"A", "\tx = 1\t' é", "B", "C"}},
  };
  for (const auto& c : cases) {
    const vb::Variant module = moduleWith("A\r\nB\r\nC\r\n");
    call(module, "InsertLines", {c.line, c.text});
    EXPECT_EQ(visible(), c.expected) << c.line << " " << c.text;
    EXPECT_EQ(get(module, "CountOfLines").toLong(), static_cast<int32_t>(c.expected.size()));
    files.back()->save();  // and the file written holds them so
    EXPECT_EQ(ModuleFile::read(files.back()->path(), CodePage()).text().visibleLines(), c.expected) << c.text;
  }
}

TEST_F(CodeModuleTest, InsertLinesOutsideTheModuleRaises9) {
  const vb::Variant module = moduleWith("A\r\nB\r\nC\r\n");
  // 5 is the first line refused above the module: with three lines, 4 still appends.
  for (const int32_t line : {0, -1, 5, 70000})
    EXPECT_EQ(raisedBy([&] { call(module, "InsertLines", {line, "x"}); }), standardError(9, "VBIDE")) << line;
  EXPECT_EQ(visible(), (Lines{"A", "B", "C"}));
}

TEST_F(CodeModuleTest, LinesJoinsWithCrLfAndRaises9OutsideTheModule) {
  const vb::Variant module = moduleWith("Attribute VB_Name = \"Module1\"\nA\nB\nC");
  EXPECT_EQ(get(module, "Name").toString(), "Module1");
  EXPECT_EQ(get(module, "CountOfLines").toLong(), 3);
  EXPECT_EQ(get(module, "Lines", {1, 1}).toString(), "A");
  EXPECT_EQ(get(module, "Lines", {3, 1}).toString(), "C");
  EXPECT_EQ(get(module, "Lines", {1, 3}).toString(), "A\r\nB\r\nC");
  EXPECT_EQ(get(module, "Lines", {2, 0}).toString(), "");
  const struct { int32_t start, count, error; } bad[] = {{0, 1, 9}, {-1, 1, 9}, {4, 1, 9}, {2, 3, 9}, {1, -1, 5}};
  for (const auto& b : bad)
    EXPECT_EQ(raisedBy([&] {
                get(module, "Lines", {b.start, b.count});
              }),
              standardError(b.error, "VBIDE"))
        << b.start << "," << b.count;
}

// Lines copies the lines of the file that follow each other there with CR LF between them at
// once: every other kind of line, and every other gap between two lines, ends such a run.
TEST_F(CodeModuleTest, LinesJoinsEveryKindOfLineAsTheyAreVisible) {
  const struct {
    std::string name, bytes;
    std::function<void(const vb::Variant&)> edit;
  } cases[] = {
      {"hidden, decoded and mixed lines",
       "Attribute VB_Name = \"Module1\"\r\nA\r\nSub S()\r\nAttribute S.VB_UserMemId = 0\r\nF\r\n' \xE9\r\nB\nC\r\n"
       "y\rz\r\n\r\nD\r\nE\r\nEnd Sub\r\n",
       [](const vb::Variant& m) {
         call(m, "InsertLines", {12, "after\r\n' \xC3\xA9t\xC3\xA9"});
         call(m, "DeleteLines", {8, 1});  // the empty line between y z and D
         call(m, "ReplaceLine", {9, "E2"});
         call(m, "InsertLines", {1, "first"});
       }},
      // The first text inserted lies right after the file's bytes.
      {"inserted after the last line", "A\r\nB\r\n",
       [](const vb::Variant& m) {
         call(m, "InsertLines", {3, "C"});
       }},
      {"an empty line of LF taken out", "A\n\nB\n",
       [](const vb::Variant& m) {
         call(m, "DeleteLines", {2, 1});
       }},
      {"an empty line of CR taken out", "A\r\rB\r",
       [](const vb::Variant& m) {
         call(m, "DeleteLines", {2, 1});
       }},
  };
  for (const auto& c : cases) {
    const vb::Variant module = moduleWith(c.bytes);
    for (const bool edited : {false, true}) {
      if (edited) c.edit(module);
      // Read after the edit, as the reference for this pass; the first pass compares the module as
      // it was read.
      const Lines lines = visible();
      // Goes through every range of lines, with joined growing by one line each time: start 1 and
      // end 2 ask for Lines(2, 2).
      for (size_t start = 0; start < lines.size(); ++start) {
        std::string joined;
        for (size_t end = start; end < lines.size(); ++end) {
          joined += (end > start ? "\r\n" : "") + lines[end];
          const auto count = static_cast<int32_t>(end - start + 1);
          ASSERT_EQ(get(module, "Lines", {static_cast<int32_t>(start + 1), count}).toString(), joined)
              << c.name << (edited ? ", edited: " : ": ") << start + 1 << "," << count;
        }
      }
    }
  }
}

TEST_F(CodeModuleTest, AnEmptyModuleTakesLinesAtLineOne) {
  const vb::Variant module = moduleWith("Attribute VB_Name = \"Module1\"\r\n");
  EXPECT_EQ(get(module, "CountOfLines").toLong(), 0);
  EXPECT_EQ(raisedBy([&] { get(module, "Lines", {1, 1}); }).number, 9);
  call(module, "InsertLines", {1, "Option Explicit\r\n"});
  EXPECT_EQ(get(module, "Lines", {1, 1}).toString(), "Option Explicit");
}

TEST_F(CodeModuleTest, InsertingForwardThroughALargeModuleKeepsEveryLine) {
  std::string bytes;
  for (int i = 0; i < 65534; ++i) bytes += "x = " + std::to_string(i) + "\r\n";
  const vb::Variant module = moduleWith(bytes);
  // As processing does: a header after every ten lines, moving down the module.
  for (int32_t line = 2; line <= get(module, "CountOfLines").toLong(); line += 13)
    call(module, "InsertLines", {line, "\t'\r\n\t' header\r\n\t'"});
  const Lines lines = visible();
  // x = 0, x = 10 and so on to x = 65530 get a header, 6554 in all. Each insertion adds three
  // lines to a group of ten, hence the step of 13 above: x = 10 * k stands at index 13 * k and the
  // header text two lines further on.
  const size_t headers = 65534 / 10 + 1;
  ASSERT_EQ(lines.size(), 65534 + 3 * headers);
  for (size_t k = 0; k < headers; ++k) {
    ASSERT_EQ(lines[13 * k], "x = " + std::to_string(10 * k)) << k;
    ASSERT_EQ(lines[13 * k + 2], "\t' header") << k;
  }
  EXPECT_EQ(lines.back(), "x = 65533");
}

}  // namespace
}  // namespace ide
