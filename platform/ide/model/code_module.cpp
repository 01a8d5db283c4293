/*
 * Turns the 1-based line numbers of automation callers into 0-based positions in the shared
 * ModuleFile, which holds the text and carries out the edits. Every method that takes a line
 * number checks it before touching the file, so a call refused for its range leaves the text as it
 * was.
 */
#include "platform/ide/model/code_module.h"

#include <string_view>
#include <vector>

#include "platform/ide/model/host_errors.h"
#include "platform/runtime/strings.h"

namespace ide {

using automation::Args;
using automation::CallKind;

const automation::MemberTable<CodeModule>& CodeModule::members() {
  static const automation::MemberTable<CodeModule> table{
      {"Name", CallKind::PropertyGet, [](CodeModule& m, Args&) { return vb::Variant(m.Name()); }},
      {"CountOfLines", CallKind::PropertyGet, [](CodeModule& m, Args&) { return vb::Variant(m.CountOfLines()); }},
      {"Lines", CallKind::PropertyGet,
       [](CodeModule& m, Args& a) {
         return vb::Variant(m.Lines(automation::arg(a, 0).toLong(), automation::arg(a, 1).toLong()));
       }},
      {"InsertLines", CallKind::Method,
       [](CodeModule& m, Args& a) {
         m.InsertLines(automation::arg(a, 0).toLong(), automation::arg(a, 1).toString());
         return vb::Variant();
       }},
      {"DeleteLines", CallKind::Method,
       [](CodeModule& m, Args& a) {
         // Without a count, one line is deleted.
         m.DeleteLines(automation::arg(a, 0).toLong(),
                       automation::optionalArg(a, 1, vb::Variant(vb::Long{1})).toLong());
         return vb::Variant();
       }},
      {"ReplaceLine", CallKind::Method,
       [](CodeModule& m, Args& a) {
         m.ReplaceLine(automation::arg(a, 0).toLong(), automation::arg(a, 1).toString());
         return vb::Variant();
       }},
  };
  return table;
}

vb::Long CodeModule::CountOfLines() const { return static_cast<vb::Long>(file_->text().size()); }

std::string CodeModule::Lines(vb::Long start, vb::Long count) const {
  // Tested first, so a negative count gives this error even with a bad start.
  if (count < 0) raiseHostError(vb::err::InvalidProcedureCall);
  const vb::Long lines = CountOfLines();
  // The count is compared with the lines left, since start + count could overflow: with 3 lines
  // and start 2, up to 2 may be asked for. In an empty module no start passes, not even with a
  // count of 0.
  if (start < 1 || start > lines || count > lines - start + 1) raiseHostError(vb::err::SubscriptOutOfRange);
  return file_->text().joined(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

namespace {

// The pieces are views into text, which must outlive them.
std::vector<std::string_view> codeLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(16);  // most texts put in are a few lines: one allocation
  vb::forEachCodeLine(text, [&](std::string_view piece) { lines.push_back(piece); });
  return lines;
}

}  // namespace

void CodeModule::InsertLines(vb::Long line, std::string_view text) {
  if (line < 1 || line > CountOfLines() + 1) raiseHostError(vb::err::SubscriptOutOfRange);
  file_->insertLines(static_cast<size_t>(line - 1), text, codeLines(text));
}

void CodeModule::DeleteLines(vb::Long start, vb::Long count) {
  if (count < 0) raiseHostError(vb::err::InvalidProcedureCall);
  const vb::Long lines = CountOfLines();
  if (start < 1 || start > lines || count > lines - start + 1) raiseHostError(vb::err::SubscriptOutOfRange);
  file_->deleteLines(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void CodeModule::ReplaceLine(vb::Long line, std::string_view text) {
  if (line < 1 || line > CountOfLines()) raiseHostError(vb::err::SubscriptOutOfRange);
  std::vector<std::string_view> lines = codeLines(text);
  // front() needs at least one piece, also for an empty text.
  file_->replaceLine(static_cast<size_t>(line - 1), lines.front());
  lines.erase(lines.begin());
  if (!lines.empty()) file_->insertLines(static_cast<size_t>(line), lines);
}

}  // namespace ide
