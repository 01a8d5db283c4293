/*
 * Walks the arguments once, hands each option's value to the take of its row in the table and
 * collects the rest as operands. split cuts off a value attached to the option, and the row then
 * decides whether one is needed. Options are taken as they are met, so those before a bad argument
 * have already had their effect when UsageError is raised.
 */
#include "platform/runtime/command_line.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "platform/runtime/whole_number.h"

namespace vb {

namespace {

// A long option may carry its value behind "=", a short one right behind its letter.
struct Split {
  std::string_view name;
  std::string_view value;
  // Tells an empty value, as in "--templates=", from none at all.
  bool hasValue = false;
};

Split split(std::string_view arg) {
  if (arg.starts_with("--")) {
    const size_t equals = arg.find('=');
    if (equals == std::string_view::npos) return {arg, {}, false};
    return {arg.substr(0, equals), arg.substr(equals + 1), true};
  }
  // "-j2" becomes -j with the value 2. Short options therefore cannot be bundled: "-ab" is -a with
  // the value b.
  if (arg.size() > 2) return {arg.substr(0, 2), arg.substr(2), true};
  return {arg, {}, false};
}

// A lone "-" is an operand; "--" passes as an option here and is caught before split.
bool isOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

const Option& optionNamed(std::span<const Option> options, std::string_view name) {
  const auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
  if (it == options.end()) throw UsageError(std::string(name) + ": no such option");
  return *it;
}

std::string shownWithValue(const Option& option) {
  std::string shown(option.name);
  if (!option.value.empty()) shown.append(1, ' ').append(option.value);
  return shown;
}

}  // namespace

int wholeNumber(std::string_view option, std::string_view value, int least) {
  const std::optional<int> number = parseWholeNumber<int>(value);
  if (!number || *number < least)
    throw UsageError(std::string(option) + ": " + std::string(value) + " is not a whole number of " +
                     std::to_string(least) + " or more");
  return *number;
}

std::vector<std::string> readCommandLine(std::span<const Option> options, int argc, const char* const* argv) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || !isOption(arg)) {
      operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const auto [name, attached, hasValue] = split(arg);
    const Option& option = optionNamed(options, name);
    if (option.value.empty()) {
      if (hasValue) throw UsageError(std::string(name) + ": takes no value");
      option.take({});
    } else if (hasValue) {
      option.take(attached);
    } else if (i + 1 < argc) {
      // The next argument is the value whatever it looks like, so "-c -c" gives -c the value "-c",
      // and "--" in that place does not end the options.
      option.take(argv[++i]);
    } else {
      throw UsageError(std::string(name) + ": " + std::string(option.value) + " missing");
    }
  }
  return operands;
}

void describeOptions(std::span<const Option> options, std::ostream& out) {
  size_t width = 0;
  for (const Option& option : options) width = std::max(width, shownWithValue(option).size());
  // Two blanks before the widest option and two behind it: a width of 15 puts the help at column
  // 19, where its further lines start too.
  const std::string indent(width + 4, ' ');
  for (const Option& option : options) {
    const std::string shown = shownWithValue(option);
    out << "  " << shown << std::string(width + 2 - shown.size(), ' ');
    for (const char c : option.help) {
      out << c;
      if (c == '\n') out << indent;
    }
    out << '\n';
  }
}

}  // namespace vb
