#include "quendrilax/templates/sections.h"

#include "platform/runtime/strings.h"
#include "quendrilax/support/error_kinds.h"

namespace quendrilax {

namespace {

constexpr vb::Long vbext_ct_MSForm = 3, vbext_ct_VBForm = 5, vbext_ct_VBMDIForm = 6, vbext_ct_PropPage = 7;

enum class Way { Keep, Delete, Comment };

vb::Integer markerAt(const std::string& text, vb::Integer start, std::string_view marker) {
  return vb::narrow<vb::Integer>(vb::InStr(start, text, marker, vb::Compare::Text));
}

// Resolves the first section of one kind; returns whether there was one. Positions are 16-bit.
bool resolveFirst(std::string& text, std::string_view marker, Way way) {
  const vb::Integer p1 = markerAt(text, 1, marker);
  if (p1 == 0) return false;
  const vb::Integer p2 = markerAt(text, vb::add<vb::Integer>(p1, 1), marker);
  // An opening marker without a partner: no section can be cut out, whichever the way.
  if (p2 == 0) vb::raise(vb::err::InvalidProcedureCall);

  std::string resolved = vb::Left(text, vb::sub<vb::Integer>(p1, 1));
  if (way == Way::Comment) resolved += '\'';
  if (way != Way::Delete)
    resolved += vb::Mid(text, vb::add<vb::Integer>(p1, 2), vb::sub<vb::Integer>(vb::sub<vb::Integer>(p2, p1), 2));
  resolved += vb::Mid(text, vb::add<vb::Integer>(p2, 2));
  text = std::move(resolved);
  return true;
}

// Passes until one finds no marker of either kind; each pass resolves the kept kind first.
std::string resolveAll(std::string text, auto&& pass) {
  while (pass(text)) {}
  return text;
}

bool onePass(std::string& text, std::string_view first, Way firstWay, std::string_view second, Way secondWay) {
  const bool firstChanged = resolveFirst(text, first, firstWay);
  const bool secondChanged = resolveFirst(text, second, secondWay);
  return firstChanged || secondChanged;
}

// One pass for a procedure: an event procedure keeps its "%f" sections, another its "%m" ones.
bool procedurePass(std::string& text, bool eventProcedure) {
  if (eventProcedure) return onePass(text, "%f", Way::Keep, "%m", Way::Delete);
  return onePass(text, "%m", Way::Keep, "%f", Way::Delete);
}

// Whether the first marker of the text has no partner behind it.
bool pairless(const std::string& text, std::string_view marker) {
  const vb::Long p1 = vb::InStr(1, text, marker, vb::Compare::Text);
  return p1 != 0 && vb::InStr(p1 + 1, text, marker, vb::Compare::Text) == 0;
}

}  // namespace

std::string unpairedMarker(const std::string& sText) {
  for (const auto& [kept, deleted] : {std::pair{"%f", "%m"}, std::pair{"%m", "%f"}}) {
    // A section changes the text only once it is cut out: at a raise the text holds a first
    // marker without a partner.
    std::string text = sText;
    try {
      while (onePass(text, kept, Way::Keep, deleted, Way::Delete)) {}
    } catch (const vb::Error&) {
      for (const char* marker : {kept, deleted})
        if (pairless(text, marker)) return marker;
      throw;
    }
  }
  return {};
}

vb::Boolean EventDriven(const std::string& sName, const host::VBComponent& oComponent) {
  return Reraising("frmAddIn", "EventDriven", [&] {
    const vb::Long p = vb::InStr(sName, "_");
    if (p == 0) return vb::False;
    const std::string prefix = vb::Left(sName, p - 1);

    bool result = false;
    switch (oComponent.Type()) {
      case vbext_ct_VBForm:
        result = prefix == "Form";
        break;
      case vbext_ct_VBMDIForm:
        result = prefix == "MDIForm";
        break;
      case vbext_ct_PropPage:
        result = prefix == "PropertyPage";
        break;
      default:
        break;
    }
    if (!result) {
      const host::Designer designer = oComponent.Designer();
      if (!designer.isNothing()) result = designer.HasControlNamed(prefix);
    }
    return vb::toBoolean(result);
  });
}

std::string IntelligentSelectiveDelete(std::string sText, const std::string& sName,
                                       const host::VBComponent& oComponent) {
  return Reraising("frmAddIn", "IntelligentSelectiveDelete", [&] {
    return resolveAll(std::move(sText), [&](std::string& text) {
      return procedurePass(text, EventDriven(sName, oComponent) != vb::False);
    });
  });
}

std::string resolveSections(std::string sText, bool eventProcedure) {
  return resolveAll(std::move(sText), [&](std::string& text) { return procedurePass(text, eventProcedure); });
}

std::string SelectiveDelete(std::string sText, const host::VBE& VBInstance) {
  return Reraising("frmAddIn", "SelectiveDelete", [&] {
    const std::string sModule = VBInstance.ActiveCodePane().CodeModule().Name();
    const vb::Long type = VBInstance.ActiveVBProject().VBComponents().Item(vb::Variant(sModule)).Type();
    const bool formMode = type == vbext_ct_MSForm || type == vbext_ct_VBForm || type == vbext_ct_VBMDIForm;
    return resolveAll(std::move(sText), [&](std::string& text) {
      if (formMode) return onePass(text, "%f", Way::Keep, "%m", Way::Comment);
      return onePass(text, "%m", Way::Keep, "%f", Way::Delete);
    });
  });
}

}  // namespace quendrilax
