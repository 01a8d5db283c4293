#pragma once
// Connect: the add-in's connection object, the class the IDE creates and drives through its
// add-in interface (IDTExtensibility). It puts the entry "Quendrilax" at the end of the
// IDE's "Add-Ins" menu, shows the About box at every connection, opens and hides the one
// main window, and remembers in "DisplayOnConnect" whether that window was open when the
// add-in was disconnected, so that it opens again at the next connection.
//
// The IDE calls it late-bound: its own members in slot order (FormDisplayed, VBInstance,
// MenuHandler, Hide, Show, AddToAddInCommandBar), then OnConnection, OnDisconnection,
// OnStartupComplete and OnAddInsUpdate. A Connect must be owned by a std::shared_ptr: it
// hands itself to its window and its event sink, neither of which keeps it alive.

#include <memory>
#include <string>

#include "platform/automation/member_table.h"
#include "platform/runtime/arithmetic.h"
#include "quendrilax/host/vbide.h"

namespace quendrilax {

class frmAddIn;

// How the add-in was connected (IDTExtensibility's ConnectMode).
constexpr vb::Long vbext_cm_AfterStartup = 0;
constexpr vb::Long vbext_cm_Startup = 1;
constexpr vb::Long vbext_cm_External = 2;

class Connect : public automation::Dispatch<Connect> {
 public:
  static const automation::MemberTable<Connect>& members();

  Connect();
  ~Connect() override;
  Connect(const Connect&) = delete;
  Connect& operator=(const Connect&) = delete;

  // True from Show to Hide or the disconnection.
  vb::Boolean FormDisplayed = vb::False;
  // The IDE's root object, kept at connection.
  host::VBE VBInstance{vb::Variant::nothing()};

  // The menu entry's event source, "declared with events": setting it advises this object's
  // sink on the new source and unadvises the old one, so that a pick of the entry reaches
  // MenuHandler_Click. Raises what the source's Advise raises; the handler is Nothing then.
  const vb::Variant& MenuHandler() const { return menuHandler_; }
  void setMenuHandler(vb::Variant source);

  void Hide();
  void Show();
  // The caption goes to a new plain button at the end of the "Add-Ins" bar; Nothing when the
  // IDE has no such bar.
  host::CommandBarControl AddToAddInCommandBar(std::string& sCaption) const;

  void IDTExtensibility_OnConnection(const vb::Variant& VBInst, vb::Long ConnectMode, const vb::Variant& AddInInst,
                                     vb::Variant& custom);
  void IDTExtensibility_OnDisconnection(vb::Long RemoveMode, vb::Variant& custom);
  void IDTExtensibility_OnStartupComplete(vb::Variant& custom);
  void IDTExtensibility_OnAddInsUpdate(vb::Variant& custom);

  // The Click event of MenuHandler; handled and CancelDefault stay as the IDE passed them.
  void MenuHandler_Click(const vb::Variant& CommandBarControl, vb::Variant& handled, vb::Variant& CancelDefault);

 private:
  std::shared_ptr<Connect> self();
  frmAddIn& mainWindow() const;
  void unadviseMenuHandler() noexcept;

  host::CommandBarControl mcbMenuEntry{vb::Variant::nothing()};
  std::shared_ptr<frmAddIn> mfrmAddIn;
  vb::Variant menuHandler_ = vb::Variant::nothing();
  vb::Variant menuHandlerSink_ = vb::Variant::nothing();
  vb::Long menuHandlerCookie_ = 0;
};

}  // namespace quendrilax
