#pragma once
// A program's command line read against the table of its options, the one way every program
// here reads its own: "--name", "--name VALUE" or "--name=VALUE", "-n VALUE" or "-nVALUE";
// after "--" every argument is an operand. An argument that is no option is an operand, and
// the operands are kept in their order among the options. The same table writes the options'
// part of --help.

#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// A command line the program cannot take; the text names the option and what was wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Option {
  std::string_view name;   // "--check", "-j"
  std::string_view value;  // what the option takes, as --help names it ("DIR"); empty: nothing
  std::string_view help;   // what --help says of it; "\n" starts a further line
  // Takes the option's value (empty for an option that takes none); raises UsageError for a
  // value it cannot take.
  std::function<void(std::string_view value)> take;
};

// The option's value as a whole number of at least least; raises UsageError naming the option.
int wholeNumber(std::string_view option, std::string_view value, int least);

// Hands each option found to its take, in the order given, and gives back the operands.
// Raises UsageError for an option the table lacks, a value missing or given to an option
// that takes none, and whatever a take raises.
std::vector<std::string> readCommandLine(std::span<const Option> options, int argc, const char* const* argv);

// One line an option and its value, the help beside them in a column of its own.
void describeOptions(std::span<const Option> options, std::ostream& out);

}  // namespace vb
