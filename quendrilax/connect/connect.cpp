#include "quendrilax/connect/connect.h"

#include "platform/automation/call.h"
#include "platform/win32/settings.h"
#include "quendrilax/support/error_kinds.h"
#include "quendrilax/ui/frm_about.h"
#include "quendrilax/ui/frm_add_in.h"

namespace quendrilax {

namespace {

constexpr const char* Module = "Connect";

constexpr std::string_view AppName = "Quendrilax";
constexpr std::string_view Section = "Settings";
constexpr std::string_view DisplayOnConnectKey = "DisplayOnConnect";

// Exactly "1" opens the window; a missing key reads as "0".
bool DisplayOnConnect() { return win32::GetSetting(AppName, Section, DisplayOnConnectKey, "0") == "1"; }

// What MenuHandler's source calls: its Click is MenuHandler_Click. The IDE holds the sink,
// so the sink must not keep its Connect alive; a Click after the Connect has gone does
// nothing.
class MenuHandlerSink : public automation::Dispatch<MenuHandlerSink> {
 public:
  explicit MenuHandlerSink(std::weak_ptr<Connect> owner) : owner_(std::move(owner)) {}

  static const automation::MemberTable<MenuHandlerSink>& members() {
    using automation::arg;
    static const automation::MemberTable<MenuHandlerSink> table{
        {"Click", automation::CallKind::Method,
         [](MenuHandlerSink& sink, automation::Args& a) {
           if (const std::shared_ptr<Connect> connect = sink.owner_.lock())
             connect->MenuHandler_Click(arg(a, 0), arg(a, 1), arg(a, 2));
           return vb::Variant();
         }},
    };
    return table;
  }

 private:
  std::weak_ptr<Connect> owner_;
};

// The Connect as its window holds it. The Connect owns the window; a window that owned its
// Connect in turn would keep both for good once the IDE lets go of the Connect without
// OnDisconnection (its channel closed). Calls after the Connect has gone raise 91.
class ConnectForWindow : public automation::Object {
 public:
  explicit ConnectForWindow(std::weak_ptr<Connect> connect) : connect_(std::move(connect)) {}

  vb::Variant invoke(std::string_view member, automation::CallKind kind, automation::Args& args) override {
    const std::shared_ptr<Connect> connect = connect_.lock();
    if (!connect) automation::raiseForCaller(vb::err::ObjectNotSet);
    return connect->invoke(member, kind, args);
  }

 private:
  std::weak_ptr<Connect> connect_;
};

// Set: the value must be an object reference (424 otherwise); Nothing is one.
vb::Variant objectOf(const vb::Variant& value) { return vb::Variant(value.toObject()); }

}  // namespace

const automation::MemberTable<Connect>& Connect::members() {
  using automation::arg;
  using automation::Args;
  using automation::assigned;
  using automation::CallKind;
  static const automation::MemberTable<Connect> table{
      {"FormDisplayed", CallKind::PropertyGet,
       [](Connect& c, Args&) { return vb::Variant::boolean(c.FormDisplayed != vb::False); }},
      {"FormDisplayed", CallKind::PropertyLet,
       [](Connect& c, Args& a) {
         c.FormDisplayed = assigned(a).toBoolean();
         return vb::Variant();
       }},
      {"VBInstance", CallKind::PropertyGet, [](Connect& c, Args&) { return c.VBInstance.object(); }},
      {"VBInstance", CallKind::PropertySet,
       [](Connect& c, Args& a) {
         c.VBInstance = host::VBE(objectOf(assigned(a)));
         return vb::Variant();
       }},
      {"MenuHandler", CallKind::PropertyGet, [](Connect& c, Args&) { return c.MenuHandler(); }},
      {"MenuHandler", CallKind::PropertySet,
       [](Connect& c, Args& a) {
         c.setMenuHandler(assigned(a));
         return vb::Variant();
       }},
      {"Hide", CallKind::Method,
       [](Connect& c, Args&) {
         c.Hide();
         return vb::Variant();
       }},
      {"Show", CallKind::Method,
       [](Connect& c, Args&) {
         c.Show();
         return vb::Variant();
       }},
      {"AddToAddInCommandBar", CallKind::Method,
       [](Connect& c, Args& a) {
         std::string sCaption = arg(a, 0).toString();
         const host::CommandBarControl control = c.AddToAddInCommandBar(sCaption);
         arg(a, 0) = vb::Variant(sCaption);
         return control.object();
       }},
      {"OnConnection", CallKind::Method,
       [](Connect& c, Args& a) {
         c.IDTExtensibility_OnConnection(arg(a, 0), arg(a, 1).toLong(), arg(a, 2), arg(a, 3));
         return vb::Variant();
       }},
      {"OnDisconnection", CallKind::Method,
       [](Connect& c, Args& a) {
         c.IDTExtensibility_OnDisconnection(arg(a, 0).toLong(), arg(a, 1));
         return vb::Variant();
       }},
      {"OnStartupComplete", CallKind::Method,
       [](Connect& c, Args& a) {
         c.IDTExtensibility_OnStartupComplete(arg(a, 0));
         return vb::Variant();
       }},
      {"OnAddInsUpdate", CallKind::Method,
       [](Connect& c, Args& a) {
         c.IDTExtensibility_OnAddInsUpdate(arg(a, 0));
         return vb::Variant();
       }},
  };
  return table;
}

Connect::Connect() = default;

// The handler goes with the object, and with it the sink's connection.
Connect::~Connect() { unadviseMenuHandler(); }

std::shared_ptr<Connect> Connect::self() { return std::static_pointer_cast<Connect>(shared_from_this()); }

frmAddIn& Connect::mainWindow() const {
  if (!mfrmAddIn) vb::raise(vb::err::ObjectNotSet);
  return *mfrmAddIn;
}

void Connect::setMenuHandler(vb::Variant source) {
  source = objectOf(source);
  unadviseMenuHandler();
  if (source.isNothing()) return;
  if (menuHandlerSink_.isNothing()) menuHandlerSink_ = vb::Variant(std::make_shared<MenuHandlerSink>(self()));
  menuHandlerCookie_ = automation::call(source, "Advise", {menuHandlerSink_}).toLong();
  menuHandler_ = std::move(source);
}

// The old source may be gone with its IDE; the connection ends either way. Run when the
// Connect is released as well, where nothing may be thrown: the call flushes what the window
// posted before, and a flush on a closed channel fails as a posted call.
void Connect::unadviseMenuHandler() noexcept {
  if (menuHandler_.isNothing()) return;
  const vb::Variant source = std::exchange(menuHandler_, vb::Variant::nothing());
  try {
    automation::call(source, "Unadvise", {vb::Variant(menuHandlerCookie_)});
  } catch (...) {
    // 462 from a closed channel, as an error or as a failed flush; nothing else can fail here.
  }
  menuHandlerCookie_ = 0;
}

void Connect::Hide() {
  vb::resumeNext([&] { FormDisplayed = vb::False; }, [&] { mainWindow().Hide(); });
}

void Connect::Show() {
  vb::resumeNext(
      [&] {
        if (!mfrmAddIn) mfrmAddIn = std::make_shared<frmAddIn>();
      },
      [&] { mainWindow().VBInstance = VBInstance; },
      [&] { mainWindow().Connect = vb::Variant(std::make_shared<ConnectForWindow>(self())); },
      [&] { FormDisplayed = vb::True; }, [&] { mainWindow().Show(); });
}

host::CommandBarControl Connect::AddToAddInCommandBar(std::string& sCaption) const {
  return Reraising(Module, "AddToAddInCommandBar", [&] {
    const host::CommandBar bar = VBInstance.CommandBars().Item("Add-Ins");
    if (bar.isNothing()) return host::CommandBarControl(vb::Variant::nothing());
    host::CommandBarControl control = bar.AddControl(1);
    control.setCaption(sCaption);
    return control;
  });
}

void Connect::IDTExtensibility_OnConnection(const vb::Variant& VBInst, vb::Long ConnectMode,
                                            const vb::Variant& /*AddInInst*/, vb::Variant& /*custom*/) {
  const bool connected = Reporting(Module, "IDTExtensibility_OnConnection", [&] {
    AboutBox().Show();
    VBInstance = host::VBE(VBInst);
    if (ConnectMode != vbext_cm_External) {
      std::string sCaption = "Quendrilax";
      mcbMenuEntry = AddToAddInCommandBar(sCaption);
      setMenuHandler(VBInstance.CommandBarEvents(mcbMenuEntry));
    }
    // A connection during the IDE's start-up opens the window in OnStartupComplete.
    if (ConnectMode == vbext_cm_AfterStartup && DisplayOnConnect()) Show();
  });
  if (!connected) AboutBox().Unload();
}

// Only a connection with a menu entry could show the window: one made by another program
// (mode 2) leaves the user's choice as it was stored.
void Connect::IDTExtensibility_OnDisconnection(vb::Long /*RemoveMode*/, vb::Variant& /*custom*/) {
  vb::resumeNext([&] { mcbMenuEntry.Delete(); },
                 [&] {
                   if (mcbMenuEntry.isNothing()) return;
                   win32::SaveSetting(AppName, Section, DisplayOnConnectKey, FormDisplayed ? "1" : "0");
                 },
                 [&] { FormDisplayed = vb::False; }, [&] { mainWindow().Unload(); }, [&] { mfrmAddIn.reset(); });
}

void Connect::IDTExtensibility_OnStartupComplete(vb::Variant& /*custom*/) {
  Reporting(Module, "IDTExtensibility_OnStartupComplete", [&] {
    if (DisplayOnConnect()) Show();
  });
}

void Connect::IDTExtensibility_OnAddInsUpdate(vb::Variant& /*custom*/) {}

void Connect::MenuHandler_Click(const vb::Variant& /*CommandBarControl*/, vb::Variant& /*handled*/,
                                vb::Variant& /*CancelDefault*/) {
  Reporting(Module, "MenuHandler_Click", [&] { Show(); });
}

}  // namespace quendrilax
