/*
 * Lets an executable act as an automation server: it writes the registry entries of a class, and
 * serves that class over a socket inherited from the process that started it. An environment
 * variable names the descriptor, which is checked and taken over; a channel is then opened on it,
 * with a class factory as this side's offer. The creator's own offer can be used first, and then
 * calls are served until serve() returns.
 */
#include "platform/automation/local_server.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/automation/activation.h"
#include "platform/automation/channel.h"
#include "platform/automation/member_table.h"
#include "platform/runtime/whole_number.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"

namespace automation {

namespace {

// The server's first object: hands out instances of its one class.
class ClassFactory : public Dispatch<ClassFactory> {
 public:
  explicit ClassFactory(ServerClass cls) : cls_(std::move(cls)) {}

  static const MemberTable<ClassFactory>& members() {
    static const MemberTable<ClassFactory> table{
        {"CreateInstance", CallKind::Method,
         [](ClassFactory& f, Args& a) { return f.CreateInstance(arg(a, 0).toString()); }},
    };
    return table;
  }

  // A class id other than the server's own raises CantCreateObject; a match calls create() anew
  // for each request.
  vb::Variant CreateInstance(std::string_view classId) const {
    if (!vb::sameText(classId, cls_.classId)) vb::raise(vb::err::CantCreateObject);
    return vb::Variant(cls_.create());
  }

 private:
  ServerClass cls_;
};

[[noreturn]] void noChannel(std::string_view why) {
  vb::raise(
      vb::err::AutomationError,
      "Automation error: no channel was inherited (" + std::string(channelVariable) + " " + std::string(why) + ")", {});
}

// The descriptor the creator handed down, taken over so that no program this one starts
// inherits it in turn.
int inheritedChannel() {
  const char* value = std::getenv(channelVariable);
  if (!value) noChannel("is not set");
  const std::optional<int> number = vb::parseWholeNumber<int>(value);
  if (!number || *number < 0) noChannel("is not a descriptor");
  const int fd = *number;
  int type = 0;
  socklen_t size = sizeof type;
  // A closed descriptor or one that is no socket makes getsockopt fail; a datagram socket passes
  // that but has another type.
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
    noChannel("names no stream socket");
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  // A program started later would otherwise find the number of a descriptor that is closed in it.
  unsetenv(channelVariable);
  return fd;
}

}  // namespace

void registerServer(const ServerClass& cls, const std::filesystem::path& server) {
  using win32::registry::Key;
  const std::string path = win32::windowsPathOf(server);
  win32::registry::changeHive(win32::HKEY_CLASSES_ROOT, [&](Key& root) {
    Key& progId = root.create(cls.progId);
    progId.setValue("", cls.description);
    progId.create("CLSID").setValue("", cls.classId);

    Key& classKey = root.create("CLSID\\" + cls.classId);
    classKey.setValue("", cls.description);
    classKey.create("ProgID").setValue("", cls.progId);
    classKey.create("LocalServer32").setValue("", path);
    classKey.create("TypeLib").setValue("", cls.typeLibrary.id);

    // The version is a key of its own below the library's id, so versions can be registered side
    // by side.
    Key& library = root.create("TypeLib\\" + cls.typeLibrary.id + "\\" + cls.typeLibrary.version);
    library.setValue("", cls.typeLibrary.description);
    library.setValue("Name", cls.typeLibrary.name);
    library.create("0\\win32").setValue("", path);  // the type library lies in the executable
  });
}

void serveEmbedding(const ServerClass& cls, const std::function<void(const vb::Variant&)>& useCreatorsObject) {
  // Declared outside the try block so that the channel outlives it; only opening it is covered by
  // the catch, not the calls served later.
  std::optional<Channel> channel;
  try {
    channel.emplace(inheritedChannel(), vb::Variant(std::make_shared<ClassFactory>(cls)));
  } catch (const vb::Error& e) {
    if (e.number() == vb::err::ServerUnavailable) return;  // a creator that went asked for nothing
    throw;
  }
  if (useCreatorsObject) useCreatorsObject(channel->peerOffer());
  channel->serve();
}

}  // namespace automation
