#pragma once
// The add-ins connected to the IDE. Each is an object created by its programmatic id, as a
// rule in a server process of its own, and driven through IDTExtensibility:
// OnConnection(VBE, ConnectMode, AddInInst, custom), OnStartupComplete(custom) after a
// connection during start-up, OnDisconnection(RemoveMode, custom) at the end. AddInInst is
// the IDE's AddIn object for the add-in; custom is always Empty.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/activation.h"
#include "platform/automation/member_table.h"
#include "platform/win32/profile.h"

namespace ide {

enum class ConnectMode : int32_t { AfterStartup = 0, Startup = 1, External = 2 };
enum class RemoveMode : int32_t { HostShutdown = 0, UserClosed = 1 };

// The IDE's record of one add-in, as the add-in sees it.
class AddIn : public automation::Dispatch<AddIn> {
 public:
  static const automation::MemberTable<AddIn>& members();

  explicit AddIn(std::string progId) : progId_(std::move(progId)) {}

  const std::string& ProgId() const { return progId_; }
  bool Connect() const { return connected_; }
  void setConnected(bool connected) { connected_ = connected; }

 private:
  std::string progId_;
  bool connected_ = false;
};

class AddIns {
 public:
  // vbe: the IDE's root object, given to every add-in; display: what shows their windows, offered
  // to every add-in's server at its start; failures of the start-up and of the final
  // disconnection are reported on err.
  AddIns(vb::Variant vbe, vb::Variant display, std::ostream& err);
  AddIns(const AddIns&) = delete;
  AddIns& operator=(const AddIns&) = delete;

  // Connects every add-in that section "Add-Ins32" of vbaddin.ini lists with the value 1,
  // then calls OnStartupComplete on each. One that cannot be created or fails while
  // connecting is reported and left out; a damaged add-in list is reported and connects none.
  void connectListed();
  // Reads the add-in list and starts the servers of the add-ins that connectListed will
  // connect from the same list, so that they start while the IDE does its own work (the
  // project's load); nothing is connected yet, and what fails is connectListed's to report.
  void startListed();

  // Raises Failure when the add-in is connected already or cannot be created (saying why),
  // and what its OnConnection raises; the add-in is not connected then.
  void connect(std::string_view progId, ConnectMode mode);
  // Raises Failure when it is not connected, and what its OnDisconnection raises; it is
  // disconnected all the same.
  void disconnect(std::string_view progId, RemoveMode mode);
  // Disconnects every add-in, last connected first, reporting what fails; false when any did.
  bool disconnectAll();

  // Forgets the add-ins whose program has ended, so that they can be connected anew; their
  // programmatic ids. One that is still there is kept, even when it has the programmatic id
  // of one that ended.
  std::vector<std::string> forgetEnded();

 private:
  struct Connection {
    std::string progId;
    vb::Variant object;
    std::shared_ptr<AddIn> record;
  };

  std::vector<Connection>::iterator find(std::string_view progId);
  vb::Variant createObject(std::string_view progId);
  Connection create(std::string_view progId, ConnectMode mode);

  vb::Variant vbe_;
  vb::Variant display_;
  std::ostream& err_;
  std::vector<Connection> connections_;
  // By startListed: the add-in list as it read it, and the servers it started.
  std::optional<std::vector<win32::ProfileEntry>> listed_;
  std::vector<automation::StartedServer> started_;
};

}  // namespace ide
