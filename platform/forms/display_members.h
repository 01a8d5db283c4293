#pragma once
// The late-bound members by which windows reach a display (window_protocol.h), written once
// for every kind of display. D has the protocol's methods under their protocol names.

#include <string>

#include "platform/automation/member_table.h"
#include "platform/forms/screen.h"
#include "platform/forms/window_protocol.h"

namespace forms {

// MsgBox(prompt, [style], [title]) -> button: the one member a display for message boxes alone needs.
template <class D>
typename automation::MemberTable<D>::Member msgBoxMember() {
  return {std::string(protocol::MsgBox), automation::CallKind::Method, [](D& d, automation::Args& a) {
            return vb::Variant(d.MsgBox(automation::arg(a, 0).toString(), automation::optionalArg(a, 1, 0).toLong(),
                                        automation::optionalArg(a, 2, "").toString()));
          }};
}

// Every member a display that shows windows answers.
template <class D>
automation::MemberTable<D> windowDisplayMembers() {
  using automation::Args;
  using automation::CallKind;
  auto notice = [](std::string_view member, void (D::*handler)(const vb::Variant&)) {
    return typename automation::MemberTable<D>::Member{std::string(member), CallKind::Method, [handler](D& d, Args& a) {
                                                         (d.*handler)(automation::arg(a, 0));
                                                         return vb::Variant();
                                                       }};
  };
  // A notice with the window's description, when the window sent one.
  auto described = [](std::string_view member, void (D::*handler)(const vb::Variant&, const Description&)) {
    return typename automation::MemberTable<D>::Member{
        std::string(member), CallKind::Method, [handler](D& d, Args& a) {
          (d.*handler)(automation::arg(a, 0),
                       a.size() > 1 ? Description(automation::arg(a, 1).toString()) : Description());
          return vb::Variant();
        }};
  };
  return {
      msgBoxMember<D>(),
      described(protocol::WindowShown, &D::WindowShown),
      described(protocol::WindowChanged, &D::WindowChanged),
      described(protocol::WindowHidden, &D::WindowHidden),
      notice(protocol::WindowUnloaded, &D::WindowUnloaded),
      {std::string(protocol::DoEvents), CallKind::Method,
       [](D& d, Args&) {
         d.DoEvents();
         return vb::Variant();
       }},
      // The screen of the program the display lives in, where it draws the windows.
      {std::string(protocol::ScreenWidth), CallKind::PropertyGet,
       [](D&, Args&) { return vb::Variant(static_cast<double>(screen().Width())); }},
      {std::string(protocol::ScreenHeight), CallKind::PropertyGet,
       [](D&, Args&) { return vb::Variant(static_cast<double>(screen().Height())); }},
  };
}

}  // namespace forms
