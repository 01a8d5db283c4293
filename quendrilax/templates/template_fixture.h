#pragma once
// Test support: a fake project with a component of every kind the event test tells apart.

#include <gtest/gtest.h>

#include "quendrilax/host/fake/fake_ide.h"
#include "quendrilax/host/vbide.h"
#include "tests/support/raised.h"

namespace quendrilax {

using tests::support::Raised;
using tests::support::raisedBy;

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { vb::setProjectName("Quendrilax"); }

  host::VBComponent add(const std::string& name, vb::Long type, const std::vector<std::string>& controls = {}) {
    return host::VBComponent(vb::Variant(vbe->project->add(name, type, {}, controls)));
  }

  std::shared_ptr<host::fake::VBE> vbe = std::make_shared<host::fake::VBE>();
  host::VBE VBInstance{vb::Variant(vbe)};
};

}  // namespace quendrilax
