#pragma once
// Conditional sections of a template: "%f" pairs hold what only event procedures keep, "%m"
// pairs what only the other procedures keep (markers matched without regard to case). Routines
// of frmAddIn.

#include <string>

#include "platform/runtime/arithmetic.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

// Whether sName, up to its first underscore, is the object word of its form, MDI form or
// property page, or the name of a control on the component's designer.
vb::Boolean EventDriven(const std::string& sName, const host::VBComponent& oComponent);

// sText with its sections resolved for the procedure sName of oComponent. A marker without a
// partner raises 5; a marker beyond position 32,767 raises 6.
std::string IntelligentSelectiveDelete(std::string sText, const std::string& sName,
                                       const host::VBComponent& oComponent);

// sText with its sections resolved as IntelligentSelectiveDelete resolves them for a procedure
// that EventDriven finds to be an event procedure, or not.
std::string resolveSections(std::string sText, bool eventProcedure);

// The marker ("%f" or "%m") that is left without a partner when sText is resolved for an
// event procedure or for another procedure; empty when every marker has its partner. A text
// with such a marker raises 5 wherever it is used.
std::string unpairedMarker(const std::string& sText);

// sText with its sections resolved for the whole module in the active code pane: in a form's
// module "%f" sections are kept and "%m" sections commented out, elsewhere "%f" sections go.
std::string SelectiveDelete(std::string sText, const host::VBE& VBInstance);

}  // namespace quendrilax
