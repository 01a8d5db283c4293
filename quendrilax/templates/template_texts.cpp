/*
 * Holds the default texts and the legend, and fills a new Templates with copies of those defaults.
 * The four texts depend on each other: the header turns on the error trap and defines sPROCEDURE,
 * the module header defines msMODULE, and the footer uses both names and calls the ShowError that
 * the error routine declares. A renamed constant, label or parameter list has to change in each
 * text that uses it.
 */
#include "quendrilax/templates/template_texts.h"

namespace quendrilax {

namespace {

constexpr char kDefaultHeader[] =
    "\t' Author:  Some Programmer - %d\r\n"
    "\t'\r\n"
    "\tCONST sPROCEDURE As String = \"%n\"\r\n"
    "\r\n"
    "\tOn Error Goto ErrorHandler\r\n";

// The first Exit keeps a normal run from falling into the handler. Each marker must keep its
// partner, as an unpaired one raises 5 when the footer is used.
constexpr char kDefaultFooter[] =
    "\r\n"
    "    Exit %t\r\n"
    "ErrorHandler:\r\n"
    "    %fShowError \"\", msMODULE, sPROCEDURE%f\r\n"
    "    %mErr.Raise Number:=Err.Number, _\r\n"
    "            Source:=Err.Source & \"..\" & msMODULE & \".\" & sPROCEDURE, _\r\n"
    "            Description:=Err.Description%m\r\n"
    "    Exit %t\r\n"
    "    Resume\r\n";

constexpr char kDefaultModule[] = "Private Const msMODULE As String = \"%o\"\r\n";

constexpr char kDefaultErrorHandler[] =
    "Public Sub ShowError(ByVal sUserMsg As String, ByVal sSourceModule As String, ByVal sSourceProcedure As "
    "String)\r\n"
    "    '\r\n"
    "    Dim sMSG    As String\r\n"
    "    \r\n"
    "    If Screen.MousePointer <> vbDefault Then Screen.MousePointer = vbDefault\r\n"
    "    \r\n"
    "    If sUserMsg <> \"\" Then sMSG = \"Message: \" & sUserMsg & vbCr\r\n"
    "    \r\n"
    "    MsgBox \"Error: \" & Err.Number & vbCr & _\r\n"
    "            \"Description: \" & Err.Description & vbCr & _\r\n"
    "            \"Source: \" & Err.Source & vbCr & vbCr & _\r\n"
    "            sMSG & _\r\n"
    "            \"From: \" & sSourceModule & \".\" & sSourceProcedure _\r\n"
    "            , vbExclamation, \"Error\"\r\n"
    "\r\n"
    "    '\r\n"
    "End Sub\r\n";

// Lines are separated by a lone CR, with none after the last.
constexpr char kLegend[] =
    "Legend:\r"
    "%d = Date (mmmm, yyyy).\r"
    "%n = Procedure Name.\r"
    "%o = Module Name.\r"
    "%t = Prodedure Type.\r"
    "%f = code between pairs is deleted for non-event procs.\r"
    "%m = code between pairs is deleted for event procs.\r"
    "\r"
    "A comment will be added to the beginning of the\r"
    "header and the end of the Footer.  These are used \r"
    "to indicate the insertion has already taken place.";

}  // namespace

// The array receives copies, so editing a holder leaves the shared defaults alone.
Templates::Templates()
    : texts_{defaultText(Header), defaultText(Footer), defaultText(Module), defaultText(ErrorHandler)} {}

// The strings are built at the first call and returned by reference. An index outside 0 to 3
// throws std::out_of_range; a negative one becomes a huge size_t and is caught by the same check.
const std::string& Templates::defaultText(int index) {
  static const std::array<std::string, 4> defaults{kDefaultHeader, kDefaultFooter, kDefaultModule,
                                                   kDefaultErrorHandler};
  return defaults.at(static_cast<size_t>(index));
}

const std::string& LegendText() {
  static const std::string legend = kLegend;
  return legend;
}

}  // namespace quendrilax
