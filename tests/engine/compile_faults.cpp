/*
 * Looks for faults that keep Visual Basic modules from compiling, by matching patterns on single
 * lines instead of parsing. faultsOf strips each code line of strings and comments, puts it in
 * upper case, notes its place among the conditional blocks and files it under the module level or
 * a procedure. The checks then count their messages in one map. proceduresOf supplies the names
 * that faultsOf needs to know what the project declares, and added compares two results so that
 * only new faults are reported.
 */
#include "tests/engine/compile_faults.h"

#include <algorithm>
#include <optional>
#include <regex>

namespace compile_faults {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast matters for bytes such as E9: toupper has undefined behaviour for a negative char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The code lines of a module file: the header of a form or class (VERSION, its Begin ... End
// block, Object lines) and every Attribute line left out.
std::vector<std::string> codeLines(std::string_view file) {
  std::vector<std::string> lines;
  // Accepts LF and CR LF ends. A line end at the close of the file adds no empty line:
  // "a\r\nb\r\n" gives two lines.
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
      // Nested controls raise the depth, so only the End that brings it back to 0 closes the
      // header: Begin, Begin, End, End counts 1, 2, 1, 0.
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
    // A doubled quote inside a literal toggles twice and so stays within it. The space left for
    // each quote keeps the words on either side apart, and an apostrophe inside a literal starts
    // no comment.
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

// The patterns from here on are in upper case and fit only lines that went through
// withoutStringsAndComment. Where there is a group, it captures the name or the label.
const std::regex kDeclaration(
    R"(^\s*(?:(?:PUBLIC|PRIVATE|FRIEND)\s+)?(?:STATIC\s+)?(?:SUB|FUNCTION|PROPERTY\s+(?:GET|LET|SET))\s+(\w+))");
const std::regex kClosing(R"(^\s*END\s+(?:SUB|FUNCTION|PROPERTY)\b)");
const std::regex kOneLine(R"(:\s*END\s+(?:SUB|FUNCTION|PROPERTY)\s*$)");
// The lookahead keeps a named argument such as "TEXT:=" from passing for a label.
const std::regex kLabel(R"(^\s*(\w+):(?!=))");
const std::regex kLineNumber(R"(^\s*(\d+)(?:\s|$))");
const std::regex kOnErrorGoTo(R"(^\s*(?:\w+:|\d+)?\s*ON\s+ERROR\s+GOTO\s+(-?\w+))");
const std::regex kConstant(R"(^\s*(?:(?:PUBLIC|PRIVATE|GLOBAL)\s+)?CONST\s+(\w+))");
const std::regex kDeftype(R"(^\s*DEF(?:BOOL|BYTE|INT|LNG|LNGLNG|LNGPTR|CUR|SNG|DBL|DEC|DATE|STR|OBJ|VAR)\s)");
// The second alternative catches variables without a further keyword, such as "PRIVATE MTOTAL AS
// LONG".
const std::regex kModuleDeclaration(
    R"(^\s*(?:(?:PUBLIC|PRIVATE|GLOBAL|FRIEND)\s+)?(?:CONST|DIM|DECLARE|TYPE|ENUM|EVENT|WITHEVENTS)\s|^\s*(?:PUBLIC|PRIVATE|GLOBAL|DIM)\s+\w+)");
const std::regex kIf(R"(^\s*#\s*IF\b)");
const std::regex kElse(R"(^\s*#\s*ELSE(?:IF)?\b)");
const std::regex kEndIf(R"(^\s*#\s*END\s*IF\b)");

// Where a line stands among the conditional blocks: a block and a branch of it for each block
// around it, outermost first.
using Path = std::vector<std::pair<int, int>>;

// Whether code of path a is compiled wherever code of path b is: a lies around b.
bool around(const Path& a, const Path& b) { return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()); }

// Whether the two are never compiled together: different branches of one block.
bool exclusive(const Path& a, const Path& b) {
  // At the first difference, the same block number means two branches of one block: (1,0) and
  // (1,1) exclude each other, (1,0) and (2,0) do not. If one path is the beginning of the other,
  // both can be compiled together.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return ia != a.end() && ib != b.end() && ia->first == ib->first;
}

struct Line {
  std::string code;  // cleaned, in upper case
  Path path;
};

// The declarations of a name among the lines: its Const, Dim, Static, Private or Public lines.
std::vector<const Line*> declarationsOf(const std::vector<Line>& lines, const std::string& name) {
  // The name goes into the pattern as it is, so it must be upper case and made of word characters.
  // The pointers returned here and by usesOf point into lines, which must outlive them unchanged.
  const std::regex declaration(
      R"(^\s*(?:(?:PUBLIC|PRIVATE|GLOBAL)\s+CONST|CONST|DIM|STATIC|PRIVATE|PUBLIC|GLOBAL)\s+)" + name + R"(\b)");
  std::vector<const Line*> found;
  for (const Line& line : lines)
    if (std::regex_search(line.code, declaration)) found.push_back(&line);
  return found;
}

std::vector<const Line*> usesOf(const std::vector<Line>& lines, const std::string& name) {
  // A declaration matches as well, since any whole-word occurrence counts as a use.
  const std::regex word(R"(\b)" + name + R"(\b)");
  std::vector<const Line*> found;
  for (const Line& line : lines)
    if (std::regex_search(line.code, word)) found.push_back(&line);
  return found;
}

struct Procedure {
  std::string name;
  std::vector<Line> lines;  // the body, cleaned, without continuation lines
};

void count(std::map<std::string, int>& faults, const std::string& fault) { ++faults[fault]; }

// Each definition of a name, by the path it stands in; two count twice unless VB never
// compiles them together.
using Definitions = std::map<std::string, std::vector<Path>>;

void definedTwice(std::map<std::string, int>& faults, const Definitions& definitions, const std::string& what,
                  const std::string& where) {
  for (const auto& [name, paths] : definitions) {
    // Compares every pair, so two definitions that can meet count once and three count three
    // times.
    for (size_t i = 0; i < paths.size(); ++i)
      for (size_t k = i + 1; k < paths.size(); ++k)
        if (!exclusive(paths[i], paths[k])) count(faults, what + " " + name + " " + where);
  }
}

void constantsTwice(std::map<std::string, int>& faults, const std::vector<Line>& lines, const std::string& where) {
  Definitions constants;
  std::smatch m;
  for (const Line& line : lines)
    if (std::regex_search(line.code, m, kConstant)) constants[m[1]].push_back(line.path);
  definedTwice(faults, constants, "constant", "declared twice in " + where);
}

void procedureFaults(std::map<std::string, int>& faults, const Procedure& p, const std::vector<Line>& moduleLevel) {
  Definitions labels;
  std::smatch m;
  for (const Line& line : p.lines) {
    // Labels and line numbers share one map because On Error GoTo can name either.
    if (std::regex_search(line.code, m, kLabel) || std::regex_search(line.code, m, kLineNumber))
      labels[m[1]].push_back(line.path);
  }
  definedTwice(faults, labels, "label", "defined twice in " + p.name);
  for (const Line& line : p.lines) {
    // GoTo 0 and GoTo -1 switch off or reset error handling and name no label.
    if (!std::regex_search(line.code, m, kOnErrorGoTo) || m[1] == "0" || m[1] == "-1") continue;
    const auto label = labels.find(m[1]);
    if (label == labels.end()) {
      // A label outside all blocks serves a statement in any branch. A label inside a branch does
      // not serve a statement outside it, as that branch may be left out.
      count(faults, "On Error GoTo " + std::string(m[1]) + " to no label of " + p.name);
    } else if (std::ranges::none_of(label->second, [&](const Path& path) { return around(path, line.path); })) {
      count(faults, "On Error GoTo " + std::string(m[1]) + " in a branch of " + p.name + " without the label");
    }
  }
  constantsTwice(faults, p.lines, p.name);
  for (const std::string name : {"SPROCEDURE", "MSMODULE"}) {
    std::vector<const Line*> declarations = declarationsOf(p.lines, name);
    // A declaration at module level serves every procedure, so it is weighed together with the
    // local ones.
    for (const Line* line : declarationsOf(moduleLevel, name)) declarations.push_back(line);
    const std::vector<const Line*> uses = usesOf(p.lines, name);
    if (uses.empty()) continue;
    if (declarations.empty()) {
      count(faults, name + " used in " + p.name + " and declared nowhere");
    } else if (std::ranges::any_of(uses, [&](const Line* use) {
                 return std::ranges::none_of(declarations, [&](const Line* d) { return around(d->path, use->path); });
               })) {
      count(faults, name + " used in a branch of " + p.name + " without its declaration");
    }
  }
}

// VB wants the Deftype statements above every declaration of the module.
void deftypesAfterDeclarations(std::map<std::string, int>& faults, const std::vector<Line>& moduleLevel) {
  // Stays set from the first declaration on, so each later Deftype line counts. Option lines do
  // not set it.
  bool declared = false;
  for (const Line& line : moduleLevel) {
    if (std::regex_search(line.code, kDeftype) && declared) count(faults, "Deftype statement below a declaration");
    declared = declared || std::regex_search(line.code, kModuleDeclaration);
  }
}

// Follows the conditional blocks line by line.
class Blocks {
 public:
  // The path of the line; a directive line has the path of the lines around its block.
  Path pathOf(const std::string& code) {
    if (std::regex_search(code, kIf)) {
      Path outside = path_;
      // Each #If gets a new number, so two blocks at the same depth are never taken for one. Lines
      // then have the path (1,0), after #Else (1,1), and after #End If the path from before the
      // block.
      path_.emplace_back(++blocks_, 0);
      return outside;
    }
    if (std::regex_search(code, kElse) && !path_.empty()) {
      ++path_.back().second;
      return Path(path_.begin(), path_.end() - 1);
    }
    // The pop comes before the return, which gives the #End If line the path around its block. An
    // #Else or #End If without an open block changes nothing.
    if (std::regex_search(code, kEndIf) && !path_.empty()) path_.pop_back();
    return path_;
  }

 private:
  Path path_;
  int blocks_ = 0;
};

}  // namespace

std::set<std::string> proceduresOf(std::string_view file) {
  std::set<std::string> names;
  std::smatch m;
  for (const std::string& line : codeLines(file)) {
    const std::string code = withoutStringsAndComment(line);
    // The names are in upper case, as faultsOf expects them in projectProcedures.
    if (std::regex_search(code, m, kDeclaration)) names.insert(m[1]);
  }
  return names;
}

std::map<std::string, int> faultsOf(std::string_view file, const std::set<std::string>& projectProcedures) {
  std::vector<Line> moduleLevel;
  std::vector<Procedure> procedures;
  std::optional<Procedure> current;
  Blocks blocks;
  bool continued = false;
  std::smatch m;
  for (const std::string& text : codeLines(file)) {
    Line line{withoutStringsAndComment(text), {}};
    // Blocks keeps state from line to line, so every line has to pass through here in order,
    // before any is skipped.
    line.path = blocks.pathOf(line.code);
    const bool continuation = continued;
    // Updated ahead of the skip, so that a third line of one statement is still known as a
    // continuation. Strings and comments are already gone, so an underscore at the end of a
    // comment does not count.
    continued = line.code.find_last_not_of(" \t") != std::string::npos && line.code.ends_with(" _");
    if (continuation) continue;
    if (!current && std::regex_search(line.code, m, kDeclaration)) {
      // A procedure written on one line has no closing line to wait for; opening it would swallow
      // the lines that follow. Declaration lines are not stored, so declaring ShowError is not
      // taken for a use of it.
      if (!std::regex_search(line.code, kOneLine)) current = Procedure{m[1], {}};
      continue;
    }
    if (current && std::regex_search(line.code, kClosing)) {
      procedures.push_back(std::move(*current));
      current.reset();
      continue;
    }
    (current ? current->lines : moduleLevel).push_back(std::move(line));
  }

  std::map<std::string, int> faults;
  constantsTwice(faults, moduleLevel, "the module");
  deftypesAfterDeclarations(faults, moduleLevel);
  for (const Procedure& p : procedures) procedureFaults(faults, p, moduleLevel);
  std::vector<Line> everyLine = moduleLevel;
  for (const Procedure& p : procedures) everyLine.insert(everyLine.end(), p.lines.begin(), p.lines.end());
  // Counts once for the module, however many calls it has.
  if (!usesOf(everyLine, "SHOWERROR").empty() && !projectProcedures.contains("SHOWERROR"))
    count(faults, "SHOWERROR called and declared nowhere in the project");
  // Covers uses outside procedures only, since procedureFaults looks at those inside.
  if (!usesOf(moduleLevel, "MSMODULE").empty() && declarationsOf(moduleLevel, "MSMODULE").empty())
    count(faults, "MSMODULE used in the module and declared nowhere");
  return faults;
}

std::vector<std::string> added(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::vector<std::string> more;
  for (const auto& [fault, n] : after) {
    const auto found = before.find(fault);
    // A fault missing before counts as 0. One that rises from 1 to 3 is listed once, and one that
    // falls or stays level is left out.
    if (n > (found == before.end() ? 0 : found->second)) more.push_back(fault);
  }
  return more;
}

}  // namespace compile_faults
