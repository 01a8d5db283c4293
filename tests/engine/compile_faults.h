#pragma once
// For the tests: the compile faults that text inserted into a VB module can cause, found in the
// module's file. In one procedure: a label defined twice, an On Error GoTo to a label the
// procedure does not define or that is not compiled where the On Error GoTo is, a constant
// declared twice. In the module: a constant declared twice, a Deftype statement below a
// declaration, a name of the default templates (sPROCEDURE, msMODULE, ShowError) used where it
// is declared nowhere, or where its declaration is not compiled. ErrorHandler, the templates'
// label, is covered by the On Error GoTo tests. Definitions in different branches of one
// conditional block (#If ... #Else ... #End If) are never compiled together: they are no
// second definition.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace compile_faults {

// The names of the procedures a module declares, in upper case (VB ignores case).
std::set<std::string> proceduresOf(std::string_view file);

// Each fault the module's file holds, counted by a text that names it without a line number,
// e.g. "label ERRORHANDLER defined twice in LOAD". ShowError counts as declared when it is in
// projectProcedures, the procedures of the whole project.
std::map<std::string, int> faultsOf(std::string_view file, const std::set<std::string>& projectProcedures);

// The faults of after that before does not hold as often.
std::vector<std::string> added(const std::map<std::string, int>& before, const std::map<std::string, int>& after);

}  // namespace compile_faults
