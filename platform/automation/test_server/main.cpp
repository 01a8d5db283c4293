// A small automation server for the activation tests: run by itself it registers
// "QxTest.Server"; started with -Embedding it serves it.

#include <unistd.h>

#include <string>

#include "platform/automation/activation.h"
#include "platform/automation/call.h"
#include "platform/automation/local_server.h"
#include "platform/automation/member_table.h"
#include "platform/win32/app.h"

namespace {

vb::Variant& creatorsObject() {
  static vb::Variant object;
  return object;
}

class TestServer : public automation::Dispatch<TestServer> {
 public:
  static const automation::MemberTable<TestServer>& members() {
    using automation::arg;
    using automation::Args;
    using automation::CallKind;
    static const automation::MemberTable<TestServer> table{
        {"Echo", CallKind::Method, [](TestServer&, Args& a) { return arg(a, 0); }},
        {"ProcessId", CallKind::PropertyGet, [](TestServer&, Args&) { return vb::Variant(static_cast<int32_t>(getpid())); }},
        {"Creator", CallKind::PropertyGet, [](TestServer&, Args&) { return creatorsObject(); }},
        // CallBack(object, member): object.member, whatever happens to this process meanwhile.
        {"CallBack", CallKind::Method, [](TestServer&, Args& a) {
           return automation::call(arg(a, 0), arg(a, 1).toString());
         }},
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
