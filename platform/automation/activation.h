#pragma once
// Creating an object by its programmatic identifier, as VB's CreateObject does with a local
// server. HKEY_CLASSES_ROOT\PROGID\CLSID names the class id, and
// HKEY_CLASSES_ROOT\CLSID\{...}\LocalServer32 the server's executable as a Windows path.
// The server is started with the argument "-Embedding" and one end of a private channel as
// its descriptor 3, which the environment variable QX_AUTOMATION_CHANNEL names; the first
// object the server offers on it is its class factory, asked for an instance of the class.
// Nobody waits for the server process (a thread of its creator reaps it): it ends when its
// channel closes, once its creator holds none of its objects. Its creator knows its process
// id, so that it tells an ended server at once (channel.h, isCutOff).
//
// As a multi-use server does, a server serves every object of its class that its creator
// makes while it runs: CreateObject asks the running server's class factory for another
// instance (the server keeps what it was offered at its start) and starts a server only when
// none runs.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/unique_fd.h"
#include "platform/runtime/variant.h"

namespace automation {

constexpr std::string_view embeddingArgument = "-Embedding";
constexpr const char* channelVariable = "QX_AUTOMATION_CHANNEL";
constexpr int channelDescriptor = 3;

// 429 for a programmatic identifier or class that is not registered, and for a server that
// cannot be started or does not hand out the object. The server is offered offer at its start
// (its creator's display, through which it shows its windows).
vb::Variant CreateObject(std::string_view progId, const vb::Variant& offer = vb::Variant::nothing());

// A server started before its object is asked for, so that the server's start overlaps its
// creator's own work: the IDE starts its listed add-ins' servers, then loads the project. The
// server waits for its creator on the channel; one never asked for ends once this is dropped.
class StartedServer {
 public:
  const std::string& progId() const { return progId_; }

 private:
  friend std::optional<StartedServer> startServerOf(std::string_view progId);
  friend vb::Variant CreateObject(StartedServer server, const vb::Variant& offer);
  StartedServer(std::string progId, std::string classId, vb::UniqueFd channel, pid_t process)
      : progId_(std::move(progId)), classId_(std::move(classId)), channel_(std::move(channel)), process_(process) {}

  std::string progId_;
  std::string classId_;
  vb::UniqueFd channel_;
  pid_t process_;
};

// The server of progId, started; nothing when it cannot be, and CreateObject then tells.
std::optional<StartedServer> startServerOf(std::string_view progId);
// CreateObject(server.progId(), offer) with its server started already; the server started
// ahead is dropped, and ends unasked, when another of its class runs by then.
vb::Variant CreateObject(StartedServer server, const vb::Variant& offer = vb::Variant::nothing());

}  // namespace automation
