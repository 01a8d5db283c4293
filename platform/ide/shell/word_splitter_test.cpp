/*
 * Checks splitWords with a table of lines and their words, with lines whose quote stays open, and
 * with words sent through forms::quote and back.
 */
#include "platform/ide/shell/word_splitter.h"

#include <gtest/gtest.h>

#include "platform/forms/window_protocol.h"
#include "platform/ide/base/failure.h"

namespace ide {
namespace {

using Words = std::vector<std::string>;

TEST(WordSplitter, SplitsAsAShellWould) {
  const struct {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"# a comment \"", {}},
      {"  # indented comment", {}},
      {"lines Module1", {"lines", "Module1"}},
      {"  menu\tAdd-Ins   Quendrilax  ", {"menu", "Add-Ins", "Quendrilax"}},
      {"click frmAddIn \"&Quendrilax\"", {"click", "frmAddIn", "&Quendrilax"}},
      {"type w t \"a\\r\\nb\\tc\\\\d\\\"e\"", {"type", "w", "t", "a\r\nb\tc\\d\"e"}},
      {"x \"\" y", {"x", "", "y"}},
      {"pre\"fix and\"post", {"prefix andpost"}},
      {"project C:\\vb\\Project1.vbp", {"project", "C:\\vb\\Project1.vbp"}},
      {"get \"\\q\"", {"get", "\\q"}},
      {"a#b #c", {"a#b", "#c"}},
  };
  // The line is printed with a failure, since one expectation serves the whole table.
  for (const auto& c : cases) EXPECT_EQ(splitWords(c.line), c.words) << c.line;
}

TEST(WordSplitter, UnclosedQuoteIsAnError) {
  EXPECT_THROW(splitWords("type w t \"open"), Failure);
  // The line ends in a backslash and a quote: the escape takes that quote into the word, so
  // nothing closes the first one.
  EXPECT_THROW(splitWords("a \"b\\\""), Failure);
}

TEST(WordSplitter, QuotedWordsComeBackAsTheyWere) {
  // The words include the empty one and some with blanks, line ends, quotes and a backslash, which
  // would not survive unquoted.
  for (const std::string word : {"", "plain", "two words", "a\r\nb", "tab\there", "\"quoted\"", "back\\slash"})
    EXPECT_EQ(splitWords("x " + forms::quote(word)), (Words{"x", word})) << word;
}

}  // namespace
}  // namespace ide
