#include "tests/engine/compile_faults.h"

#include <algorithm>
#include <optional>
#include <regex>

namespace compile_faults {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The code lines of a module file: the header of a form or class (VERSION, its Begin ... End
// block, Object lines) and every Attribute line left out.
std::vector<std::string> codeLines(std::string_view file) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < file.size();) {
    size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string line(file.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  std::vector<std::string> code;
  int depth = 0;
  bool inHeader = !lines.empty() && lines.front().starts_with("VERSION");
  for (const std::string& line : lines) {
    if (inHeader) {
      const size_t first = line.find_first_not_of(" \t");
      const std::string word = upper(first == std::string::npos ? "" : line.substr(first));
      if (word == "BEGIN" || word.starts_with("BEGIN ")) ++depth;  // BeginProperty has its EndProperty
      if (word == "END" && --depth == 0) inHeader = false;
      continue;
    }
    if (line.starts_with("Attribute ") || line.starts_with("Object = ")) continue;
    code.push_back(line);
  }
  return code;
}

// The line without its string literals and its comment, in upper case.
std::string withoutStringsAndComment(std::string_view line) {
  std::string out;
  bool inString = false;
  for (const char c : line) {
    if (c == '"') {
      inString = !inString;
      out += ' ';
    } else if (!inString && c == '\'') {
      break;
    } else if (!inString) {
      out += c;
    }
  }
  return upper(out);
}

const std::regex kDeclaration(
    R"(^\s*(?:(?:PUBLIC|PRIVATE|FRIEND)\s+)?(?:STATIC\s+)?(?:SUB|FUNCTION|PROPERTY\s+(?:GET|LET|SET))\s+(\w+))");
const std::regex kClosing(R"(^\s*END\s+(?:SUB|FUNCTION|PROPERTY)\b)");
const std::regex kOneLine(R"(:\s*END\s+(?:SUB|FUNCTION|PROPERTY)\s*$)");
const std::regex kLabel(R"(^\s*(\w+):(?!=))");
const std::regex kLineNumber(R"(^\s*(\d+)(?:\s|$))");
const std::regex kOnErrorGoTo(R"(^\s*(?:\w+:|\d+)?\s*ON\s+ERROR\s+GOTO\s+(-?\w+))");
const std::regex kConstant(R"(^\s*(?:(?:PUBLIC|PRIVATE|GLOBAL)\s+)?CONST\s+(\w+))");

bool declares(const std::vector<std::string>& lines, const std::string& name) {
  const std::regex declaration(
      R"(^\s*(?:(?:PUBLIC|PRIVATE|GLOBAL)\s+CONST|CONST|DIM|STATIC|PRIVATE|PUBLIC|GLOBAL)\s+)" + name + R"(\b)");
  return std::ranges::any_of(lines, [&](const std::string& line) { return std::regex_search(line, declaration); });
}

bool uses(const std::vector<std::string>& lines, const std::string& name) {
  const std::regex word(R"(\b)" + name + R"(\b)");
  return std::ranges::any_of(lines, [&](const std::string& line) { return std::regex_search(line, word); });
}

struct Procedure {
  std::string name;
  std::vector<std::string> lines;  // the body, cleaned, without continuation lines
};

void count(std::map<std::string, int>& faults, const std::string& fault) { ++faults[fault]; }

void constantsTwice(std::map<std::string, int>& faults, const std::vector<std::string>& lines,
                    const std::string& where) {
  std::map<std::string, int> constants;
  std::smatch m;
  for (const std::string& line : lines)
    if (std::regex_search(line, m, kConstant)) ++constants[m[1]];
  for (const auto& [name, n] : constants)
    if (n > 1) count(faults, "constant " + name + " declared twice in " + where);
}

void procedureFaults(std::map<std::string, int>& faults, const Procedure& p,
                     const std::vector<std::string>& moduleLevel) {
  std::map<std::string, int> labels;
  std::smatch m;
  for (const std::string& line : p.lines) {
    if (std::regex_search(line, m, kLabel) || std::regex_search(line, m, kLineNumber)) ++labels[m[1]];
  }
  for (const auto& [label, n] : labels)
    if (n > 1) count(faults, "label " + label + " defined twice in " + p.name);
  for (const std::string& line : p.lines) {
    if (!std::regex_search(line, m, kOnErrorGoTo) || m[1] == "0" || m[1] == "-1") continue;
    if (!labels.contains(m[1])) count(faults, "On Error GoTo " + std::string(m[1]) + " to no label of " + p.name);
  }
  constantsTwice(faults, p.lines, p.name);
  for (const std::string name : {"SPROCEDURE", "MSMODULE"}) {
    if (uses(p.lines, name) && !declares(p.lines, name) && !declares(moduleLevel, name))
      count(faults, name + " used in " + p.name + " and declared nowhere");
  }
}

}  // namespace

std::set<std::string> proceduresOf(std::string_view file) {
  std::set<std::string> names;
  std::smatch m;
  for (const std::string& line : codeLines(file)) {
    const std::string code = withoutStringsAndComment(line);
    if (std::regex_search(code, m, kDeclaration)) names.insert(m[1]);
  }
  return names;
}

std::map<std::string, int> faultsOf(std::string_view file, const std::set<std::string>& projectProcedures) {
  std::vector<std::string> moduleLevel;
  std::vector<Procedure> procedures;
  std::optional<Procedure> current;
  bool continued = false;
  std::smatch m;
  for (const std::string& line : codeLines(file)) {
    const std::string code = withoutStringsAndComment(line);
    const bool continuation = continued;
    continued = code.find_last_not_of(" \t") != std::string::npos && code.ends_with(" _");
    if (continuation) continue;
    if (!current && std::regex_search(code, m, kDeclaration)) {
      if (!std::regex_search(code, kOneLine)) current = Procedure{m[1], {}};
      continue;
    }
    if (current && std::regex_search(code, kClosing)) {
      procedures.push_back(std::move(*current));
      current.reset();
      continue;
    }
    (current ? current->lines : moduleLevel).push_back(code);
  }

  std::map<std::string, int> faults;
  constantsTwice(faults, moduleLevel, "the module");
  for (const Procedure& p : procedures) procedureFaults(faults, p, moduleLevel);
  std::vector<std::string> everyLine = moduleLevel;
  for (const Procedure& p : procedures) everyLine.insert(everyLine.end(), p.lines.begin(), p.lines.end());
  if (uses(everyLine, "SHOWERROR") && !projectProcedures.contains("SHOWERROR"))
    count(faults, "SHOWERROR called and declared nowhere in the project");
  if (uses(moduleLevel, "MSMODULE") && !declares(moduleLevel, "MSMODULE"))
    count(faults, "MSMODULE used in the module and declared nowhere");
  return faults;
}

std::vector<std::string> added(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::vector<std::string> more;
  for (const auto& [fault, n] : after) {
    const auto found = before.find(fault);
    if (n > (found == before.end() ? 0 : found->second)) more.push_back(fault);
  }
  return more;
}

}  // namespace compile_faults
