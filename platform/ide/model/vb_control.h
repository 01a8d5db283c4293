#pragma once
// VBControl: one control on a designer, and its Properties; the IDE knows a control's name
// and, for an element of a control array, its index.

#include <string>
#include <utility>
#include <vector>

#include "platform/automation/member_table.h"
#include "platform/ide/files/file_preamble.h"

namespace ide {

class Property : public automation::Dispatch<Property> {
 public:
  static const automation::MemberTable<Property>& members();

  Property(std::string name, vb::Variant value) : name_(std::move(name)), value_(std::move(value)) {}
  const std::string& Name() const { return name_; }
  const vb::Variant& Value() const { return value_; }

 private:
  std::string name_;
  vb::Variant value_;
};

class Properties : public automation::Dispatch<Properties> {
 public:
  static const automation::MemberTable<Properties>& members();

  explicit Properties(const ControlEntry& control);
  vb::Long Count() const { return static_cast<vb::Long>(properties_.size()); }
  // By name (without regard to case) or 1-based index; 9 when there is no such property.
  vb::Variant Item(const vb::Variant& indexOrName) const;

 private:
  std::vector<std::shared_ptr<Property>> properties_;
};

class VBControl : public automation::Dispatch<VBControl> {
 public:
  static const automation::MemberTable<VBControl>& members();

  explicit VBControl(const ControlEntry& control) : properties_(std::make_shared<ide::Properties>(control)) {}
  vb::Variant Properties() const { return vb::Variant(properties_); }

 private:
  std::shared_ptr<ide::Properties> properties_;
};

}  // namespace ide
