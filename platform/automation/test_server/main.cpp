// A small automation server for the activation tests: run by itself it registers
// "QxTest.Server"; started with -Embedding it serves it. It also serves as an add-in for the
// IDE's tests of hostile add-ins, behaving as the environment variable QXTEST_ADDIN says:
//   hang  OnConnection answers only once its creator has let go of the channel
//   nest  OnConnection shows itself as a window on its creator's display, and every
//         description the display asks for notices the display of a change first, so
//         that calls nest without end
// and without it the server is no add-in: it does not support OnConnection.

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/automation/activation.h"
#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/local_server.h"
#include "platform/automation/member_table.h"
#include "platform/win32/app.h"
#include "platform/win32/machine.h"

namespace {

vb::Variant& creatorsObject() {
  static vb::Variant object;
  return object;
}

std::string_view addInBehaviour() {
  const char* behaviour = std::getenv("QXTEST_ADDIN");
  return behaviour ? behaviour : "";
}

void waitForTheCreatorToLetGo() {
  pollfd p{automation::channelDescriptor, POLLRDHUP, 0};
  while (poll(&p, 1, -1) < 0) {}
}

class TestServer : public automation::Dispatch<TestServer> {
 public:
  static const automation::MemberTable<TestServer>& members() {
    using automation::arg;
    using automation::Args;
    using automation::CallKind;
    static const automation::MemberTable<TestServer> table{
        {"Echo", CallKind::Method, [](TestServer&, Args& a) { return arg(a, 0); }},
        {"ProcessId", CallKind::PropertyGet,
         [](TestServer&, Args&) { return vb::Variant(static_cast<int32_t>(getpid())); }},
        {"Creator", CallKind::PropertyGet, [](TestServer&, Args&) { return creatorsObject(); }},
        // CallBack(object, member): object.member, whatever happens to this process meanwhile.
        {"CallBack", CallKind::Method,
         [](TestServer&, Args& a) { return automation::call(arg(a, 0), arg(a, 1).toString()); }},
        {"OnConnection", CallKind::Method,
         [](TestServer& s, Args&) {
           if (addInBehaviour().empty()) automation::raiseForCaller(vb::err::NotSupported);
           if (addInBehaviour() == "hang") waitForTheCreatorToLetGo();
           if (addInBehaviour() == "nest")
             automation::call(creatorsObject(), "WindowShown", {vb::Variant(s.shared_from_this())});
           return vb::Variant();
         }},
        {"Describe", CallKind::Method,
         [](TestServer& s, Args&) {
           automation::call(creatorsObject(), "WindowChanged", {vb::Variant(s.shared_from_this())});
           return vb::Variant("");
         }},
        {"OnStartupComplete", CallKind::Method, [](TestServer&, Args&) { return vb::Variant(); }},
        {"OnDisconnection", CallKind::Method, [](TestServer&, Args&) { return vb::Variant(); }},
    };
    return table;
  }
};

const automation::ServerClass testClass{
    "QxTest.Server",
    "{5A0C7E1D-2B4F-4C8A-9E61-3D7F0B2A9C45}",
    "Automation test server",
    {"{5A0C7E1E-2B4F-4C8A-9E61-3D7F0B2A9C45}", "QxTest", "1.0", "Test server library"},
    [] { return std::make_shared<TestServer>(); },
};

}  // namespace

int main(int argc, char** argv) {
  win32::Machine machine;
  automation::Apartment apartment;
  vb::setProjectName("QxTest");
  try {
    if (argc > 1 && argv[1] == automation::embeddingArgument)
      automation::serveEmbedding(testClass, [](const vb::Variant& creator) { creatorsObject() = creator; });
    else
      automation::registerServer(testClass, win32::thisExecutable());
  } catch (const vb::Error& e) {
    fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
