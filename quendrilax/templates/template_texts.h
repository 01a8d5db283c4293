#pragma once
// The four templates and their keeping in the per-user settings store. The holder is what the
// main window's text boxes txt(0) .. txt(3) edit directly; module processing reads it at the
// moment of use, so an edit counts from the next command on.

#include <array>
#include <string>

#include "platform/runtime/arithmetic.h"

namespace quendrilax {

class Templates {
 public:
  // txt(0) procedure header, txt(1) footer, txt(2) module header, txt(3) error routine.
  static constexpr int Header = 0, Footer = 1, Module = 2, ErrorHandler = 3;

  Templates();  // the default texts

  std::string& txt(int index) { return texts_.at(static_cast<size_t>(index)); }
  const std::string& txt(int index) const { return texts_.at(static_cast<size_t>(index)); }

  static const std::string& defaultText(int index);

 private:
  std::array<std::string, 4> texts_;
};

// The legend shown in the main window's lbl(2): eleven lines joined by single CRs.
const std::string& LegendText();

// frmAddIn.Settings: True loads "Header", "Footer", "Module" into their boxes (a missing key
// keeps the box's text); False saves them. Re-raises with "..frmAddIn.Settings".
void Settings(const vb::Boolean& bLoad, Templates& templates);

}  // namespace quendrilax
