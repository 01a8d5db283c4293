#pragma once
// Test support: a fake IDE with one project, the live templates and a recorded status line.

#include <gtest/gtest.h>

#include "platform/runtime/date.h"
#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/processing/module_processing.h"
#include "tests/support/raised.h"

namespace quendrilax {

using tests::support::Raised;
using tests::support::raisedBy;

using Lines = std::vector<std::string>;

class ProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override { vb::setProjectName("Quendrilax"); }

  std::shared_ptr<host::fake::VBComponent> add(const std::string& name, Lines lines,
                                               vb::Long type = host::fake::StdModule, const Lines& controls = {}) {
    return vbe->project->add(name, type, std::move(lines), controls);
  }
  // A module shown in the active code pane.
  std::shared_ptr<host::fake::VBComponent> open(const std::string& name, Lines lines,
                                                vb::Long type = host::fake::StdModule, const Lines& controls = {}) {
    auto component = add(name, std::move(lines), type, controls);
    vbe->showCodePane(component);
    return component;
  }
  static host::CodeModule moduleOf(const std::shared_ptr<host::fake::VBComponent>& component) {
    return host::CodeModule(vb::Variant(component->module));
  }

  // The default procedure header for the procedure, as processing writes it in that month.
  static Lines defaultHeader(const std::string& name, const std::string& date) {
    return {"\t'", "\t' Author:  Some Programmer - " + date,
            "\t'", "\tCONST sPROCEDURE As String = \"" + name + "\"",
            "",    "\tOn Error Goto ErrorHandler"};
  }
  // The default footer of a procedure of that kind, with the event or the other section.
  static Lines footer(const std::string& kind, bool event) {
    Lines lines{"", "    Exit " + kind, "ErrorHandler:"};
    if (event) {
      lines.insert(lines.end(), {"    ShowError \"\", msMODULE, sPROCEDURE", "    "});
    } else {
      lines.insert(lines.end(), {"    ", "    Err.Raise Number:=Err.Number, _",
                                 "            Source:=Err.Source & \"..\" & msMODULE & \".\" & sPROCEDURE, _",
                                 "            Description:=Err.Description"});
    }
    lines.insert(lines.end(), {"    Exit " + kind, "    Resume", "\t'"});
    return lines;
  }

  std::shared_ptr<host::fake::VBE> vbe = std::make_shared<host::fake::VBE>();
  Templates templates;
  Lines feedback;
  MainWindowParts window{host::VBE(vb::Variant(vbe)), templates,
                         [this](const std::string& text) { feedback.push_back(text); }};
  const std::string today = vb::FormatDate(vb::Now(), "mmmm, yyyy");
};

}  // namespace quendrilax
