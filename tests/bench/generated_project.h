#pragma once
// A generated project of one large form, or of many modules, as the benchmarks and the engine's tests process it:
// the form's designer holds controls and control arrays; its code has procedures of 10 to 40
// lines (event procedures of the form and of its controls, functions whose declarations go on
// over several lines, property procedures, plain subs), comments and blank lines, and exactly
// the number of code lines asked for. The same size gives the same bytes.

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

constexpr const char* kFormName = "frmBig";

// The form's file, CR LF line ends; a standard module of the same code.
std::string generatedForm(size_t codeLines, const std::string& name = kFormName);
std::string generatedModule(size_t codeLines, const std::string& name);

// P.vbp and the form's file Big.frm in folder; the path of P.vbp.
std::filesystem::path writeGeneratedProject(const std::filesystem::path& folder, size_t codeLines);
// P.vbp and that many modules of that many code lines in folder, every third a form, the
// others standard modules, the first of which also declares ShowError; the path of P.vbp.
std::filesystem::path writeGeneratedProject(const std::filesystem::path& folder, size_t modules, size_t codeLines);

}  // namespace bench
