#pragma once
// How a form names its controls: a control array, addressed by index as cmd(2), or a single
// control, lst(). Both look the control up in the form each time, so they stay valid across
// unload and load, when the form re-creates its controls.

#include <string>

#include "platform/forms/form.h"

namespace forms {

template <class C>
class ControlArray {
 public:
  ControlArray(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

  // Raises 340 for an index that has no element.
  C& operator()(vb::Integer index) const {
    if (auto* c = dynamic_cast<C*>(form_.find(name_, index))) return *c;
    throw vb::Error(340, "Control array element '" + std::to_string(index) + "' doesn't exist", {});
  }
  C& add(vb::Integer index, Control* container = nullptr) const { return form_.add<C>(name_, index, container); }
  const std::string& name() const { return name_; }

 private:
  Form& form_;
  std::string name_;
};

template <class C>
class SingleControl {
 public:
  SingleControl(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

  // Raises 91 while the form is not loaded.
  C& operator()() const {
    if (auto* c = dynamic_cast<C*>(form_.find(name_, std::nullopt))) return *c;
    vb::raise(vb::err::ObjectNotSet);
  }
  C* operator->() const { return &(*this)(); }
  C& add(Control* container = nullptr) const { return form_.add<C>(name_, std::nullopt, container); }
  const std::string& name() const { return name_; }

 private:
  Form& form_;
  std::string name_;
};

}  // namespace forms
