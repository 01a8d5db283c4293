/*
 * Checks the reading of command lines and the layout of the option help against small tables of
 * options. outcomeOf boils a reading down to one string, so a case is a row of arguments and the
 * expected text, whether the reading succeeds or ends in a UsageError.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vb {
namespace {

// What a command line read against a small table gave: each option taken, in order, as
// "name=value", then the operands, or the usage error.
std::string outcomeOf(std::vector<const char*> args) {
  std::vector<std::string> taken;
  const auto log = [&](std::string_view name) {
    // The name is captured by value because the parameter is gone once log returns; taken outlives
    // the options and is captured by reference.
    return [&taken, name](std::string_view value) { taken.push_back(std::string(name) + '=' + std::string(value)); };
  };
  const Option options[] = {
      {"--check", "", "", log("--check")},
      {"--templates", "DIR", "", log("--templates")},
      {"-j", "N", "",
       [&](std::string_view value) { taken.push_back("-j=" + std::to_string(wholeNumber("-j", value, 1))); }},
      {"-c", "COMMAND", "", log("-c")},
  };
  // Reading starts at argv[1], so the first place needs a program name.
  args.insert(args.begin(), "program");
  try {
    // Operands are added only after the whole line is read, so "a.vbp --check" gives "--check=
    // a.vbp" although the operand came first.
    for (const std::string& operand : readCommandLine(options, static_cast<int>(args.size()), args.data()))
      taken.push_back(operand);
  } catch (const UsageError& error) {
    // The error's text replaces the outcome, and what was taken before it is not shown.
    return error.what();
  }
  std::string outcome;
  for (const std::string& t : taken) outcome += (outcome.empty() ? "" : " ") + t;
  return outcome;
}

TEST(CommandLine, ReadsOptionsAndOperandsAsTheTableSays) {
  const struct {
    std::vector<const char*> args;
    std::string outcome;
  } cases[] = {
      {{}, ""},
      {{"a.vbp", "Module1"}, "a.vbp Module1"},
      {{"a.vbp", "--check", "Module1"}, "--check= a.vbp Module1"},
      {{"--templates", "t", "x"}, "--templates=t x"},
      {{"--templates=t", "x"}, "--templates=t x"},
      {{"--templates="}, "--templates="},
      {{"-j", "4", "-j2"}, "-j=4 -j=2"},
      {{"-c", "code Module1", "-c", "-c"}, "-c=code Module1 -c=-c"},
      {{"--", "--check", "-"}, "--check -"},
      {{"-"}, "-"},
      // What the program cannot take.
      {{"--chek"}, "--chek: no such option"},
      {{"--check=yes"}, "--check: takes no value"},
      {{"a.vbp", "--templates"}, "--templates: DIR missing"},
      {{"-j", "0"}, "-j: 0 is not a whole number of 1 or more"},
      {{"-j", "4x"}, "-j: 4x is not a whole number of 1 or more"},
      {{"-j", ""}, "-j:  is not a whole number of 1 or more"},
      {{"-x"}, "-x: no such option"},
  };
  for (const auto& c : cases) {
    // The arguments joined again, to name the failing row.
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + ' ';
    EXPECT_EQ(outcomeOf(c.args), c.outcome) << shown;
  }
}

TEST(CommandLine, DescribesEachOptionInAColumnWithItsFurtherLinesBelow) {
  // The takes stay empty because describing the options never calls them.
  const Option options[] = {
      {"--check", "", "save nothing;\nexit 1 when anything would change", {}},
      {"--templates", "DIR", "the templates' folder", {}},
  };
  std::ostringstream out;
  describeOptions(options, out);
  // "--templates DIR" is the widest at 15 characters, so "--check", with 7, is followed by 10
  // blanks.
  EXPECT_EQ(out.str(),
            "  --check          save nothing;\n"
            "                   exit 1 when anything would change\n"
            "  --templates DIR  the templates' folder\n");
}

}  // namespace
}  // namespace vb
