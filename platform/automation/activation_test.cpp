/*
 * Runs the real test server as a separate process and checks creation from the registry entry to
 * the server's end. The fixture first lets the server register itself; the cases then create
 * objects by programmatic id and use the reported process id to tell whether a server was shared,
 * replaced or ended. Creator is the object on this side that a server calls back. The last test
 * needs no server: it gives serveEmbedding unusable channel variables.
 */
#include "platform/automation/activation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/local_server.h"
#include "platform/automation/member_table.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"
#include "tests/support/programs.h"
#include "tests/support/raised.h"
#include "tests/support/scratch.h"

namespace automation {
namespace {

using tests::support::raisedBy;

namespace fs = std::filesystem;
using win32::HKEY_CLASSES_ROOT;

// These ids have to match the ones the test server registers for itself.
const std::string classId = "{5A0C7E1D-2B4F-4C8A-9E61-3D7F0B2A9C45}";
const std::string libraryId = "{5A0C7E1E-2B4F-4C8A-9E61-3D7F0B2A9C45}";

fs::path testServer() { return tests::support::program("automation_test_server"); }

std::string registered(const std::string& path, const std::string& name = "") {
  const auto data = win32::registry::getValue(HKEY_CLASSES_ROOT, path, name);
  // A missing value reads as "(missing)", so it can't be taken for one that is there but empty.
  return data ? std::get<std::string>(*data) : "(missing)";
}

// The creator's side of the traffic: what a server calls back.
class Creator : public Dispatch<Creator> {
 public:
  static const MemberTable<Creator>& members() {
    static const MemberTable<Creator> table{
        {"Show", CallKind::Method,
         [](Creator& c, Args&) {
           ++c.shown;
           return vb::Variant();
         }},
        {"Kill", CallKind::Method,
         [](Creator& c, Args&) {
           // Runs while the server waits for the answer to its callback, so the server dies with
           // the creator's own call to it still open.
           kill(c.victim, SIGKILL);
           return vb::Variant();
         }},
    };
    return table;
  }
  int shown = 0;
  pid_t victim = 0;
};

// Each case registers the test server, run by itself, in a platform folder of its own.
class ActivationTest : public testing::Test {
 protected:
  void SetUp() override {
    // Errors raised without a source are expected to carry this name, as the 429 cases below
    // check.
    vb::setProjectName("Tester");
    ASSERT_EQ(tests::support::runProgram(testServer()).status, 0);
  }

  // Members are destroyed in reverse order, so the apartment goes before the platform folder.
  tests::support::FreshPlatformDir platform_;
  Apartment apartment_;
};

TEST_F(ActivationTest, RunByItselfTheServerRegistersItsClass) {
  // The path is compared in its resolved form, with symbolic links followed, and written as a
  // Windows path.
  const std::string server = win32::windowsPathOf(fs::canonical(testServer()));
  EXPECT_EQ(registered("QxTest.Server"), "Automation test server");
  EXPECT_EQ(registered("QxTest.Server\\CLSID"), classId);
  EXPECT_EQ(registered("CLSID\\" + classId), "Automation test server");
  EXPECT_EQ(registered("CLSID\\" + classId + "\\ProgID"), "QxTest.Server");
  EXPECT_EQ(registered("CLSID\\" + classId + "\\LocalServer32"), server);
  EXPECT_EQ(registered("CLSID\\" + classId + "\\TypeLib"), libraryId);
  EXPECT_EQ(registered("TypeLib\\" + libraryId + "\\1.0"), "Test server library");
  EXPECT_EQ(registered("TypeLib\\" + libraryId + "\\1.0", "Name"), "QxTest");
  EXPECT_EQ(registered("TypeLib\\" + libraryId + "\\1.0\\0\\win32"), server);
}

// As a multi-use server: the objects made while the server runs are served by it, also after
// the first of them has gone while another is held; once this side holds nothing of it, the
// server ends and the next object starts another.
TEST_F(ActivationTest, ObjectsMadeWhileTheServerRunsShareItsProcess) {
  // The lower-case spelling must find the same class. Running servers are looked up by class id,
  // so both spellings then reach one process.
  vb::Variant first = CreateObject("qxtest.server");
  const int32_t firstProcess = get(first, "ProcessId").toLong();
  EXPECT_NE(firstProcess, getpid());
  vb::Variant second = CreateObject("QxTest.Server");
  EXPECT_EQ(get(second, "ProcessId").toLong(), firstProcess);
  EXPECT_EQ(call(first, "Echo", {vb::Variant("across")}), vb::Variant("across"));
  // The second object still holds the server, so the third must come from the same process.
  first = {};
  vb::Variant third = CreateObject("QxTest.Server");
  EXPECT_EQ(get(third, "ProcessId").toLong(), firstProcess);
  second = {};
  third = {};
  const fs::path entry = "/proc/" + std::to_string(firstProcess);
  // Polls every 5 ms for at most about 5 s. The entry in /proc stays while an ended process is
  // unreaped, so its going shows that the reaping thread has done its work too.
  for (int i = 0; i < 1000 && fs::exists(entry); ++i) usleep(5000);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_NE(get(CreateObject("QxTest.Server"), "ProcessId").toLong(), firstProcess);
}

// A server killed meanwhile is not asked: the next object starts a server of its own.
TEST_F(ActivationTest, AServerThatEndedIsNotAskedForTheNextObject) {
  const vb::Variant first = CreateObject("QxTest.Server");
  const pid_t process = get(first, "ProcessId").toLong();
  // first is still held, so the apartment may still know the dead server's factory. Either
  // isCutOff rules it out or the failing CreateInstance is caught; both ways lead to a fresh
  // start.
  kill(process, SIGKILL);
  const vb::Variant second = CreateObject("QxTest.Server");
  EXPECT_NE(get(second, "ProcessId").toLong(), process);
}

TEST_F(ActivationTest, TheServerIsOfferedTheCreatorsObject) {
  const auto creator = std::make_shared<Creator>();
  const vb::Variant server = CreateObject("QxTest.Server", vb::Variant(creator));
  EXPECT_EQ(get(server, "Creator").toObject(), creator);
  call(server, "CallBack", {vb::Variant(creator), vb::Variant("Show")});
  EXPECT_EQ(creator->shown, 1);
}

TEST_F(ActivationTest, AServerKilledInTheMiddleOfACallFailsItAndEveryLaterCall) {
  const vb::Variant server = CreateObject("QxTest.Server");
  const auto killer = std::make_shared<Creator>();
  killer->victim = get(server, "ProcessId").toLong();
  // CallBack loses the server halfway through the call; Echo then meets one already gone. Both
  // must give the same error, with the programmatic id as its source.
  for (const char* member : {"CallBack", "Echo"}) {
    try {
      call(server, member, {vb::Variant(killer), vb::Variant("Kill")});
      ADD_FAILURE() << member;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 462) << member;
      EXPECT_EQ(e.description(), "The remote server machine does not exist or is unavailable");
      EXPECT_EQ(e.source(), "QxTest.Server");
    }
  }
}

// A Ctrl-C at the creator's terminal is not for the server; and once it has ended, nothing of
// it is left behind for anybody to wait for.
TEST_F(ActivationTest, AServerRunsInASessionOfItsOwnAndLeavesNoZombie) {
  const vb::Variant server = CreateObject("QxTest.Server");
  const pid_t process = get(server, "ProcessId").toLong();
  // A session's id is the process id of its leader, so equality means the server leads its own
  // session.
  EXPECT_EQ(getsid(process), process);
  kill(process, SIGKILL);
  const fs::path entry = "/proc/" + std::to_string(process);
  for (int i = 0; i < 1000 && fs::exists(entry); ++i) usleep(5000);
  EXPECT_FALSE(fs::exists(entry));
}

// Each name fails at a different step of creation or for a different reason, yet the caller must
// see the same 429 each time.
TEST_F(ActivationTest, ClassesThatAreUnknownOrCannotStartAreNotCreated) {
  using win32::registry::setValue;
  // The class id is named but has no LocalServer32 entry, so no server path is found.
  setValue(HKEY_CLASSES_ROOT, "Lost.Class\\CLSID", "", std::string("{00000000-0000-0000-0000-000000000001}"));
  setValue(HKEY_CLASSES_ROOT, "Gone.Server\\CLSID", "", std::string("{00000000-0000-0000-0000-000000000002}"));
  // The path leads to no file, so posix_spawn fails.
  setValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000002}\\LocalServer32", "",
           win32::windowsPathOf(platform_.path() / "nowhere"));
  setValue(HKEY_CLASSES_ROOT, "Mute.Server\\CLSID", "", std::string("{00000000-0000-0000-0000-000000000003}"));
  // This program starts but ends at once without offering a class factory; the error that follows
  // is caught and replaced by 429.
  setValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000003}\\LocalServer32", "",
           win32::windowsPathOf("/bin/true"));
  // Serves another class id than the one registered.
  setValue(HKEY_CLASSES_ROOT, "Other.Class\\CLSID", "", std::string("{00000000-0000-0000-0000-000000000004}"));
  setValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000004}\\LocalServer32", "",
           registered("CLSID\\" + classId + "\\LocalServer32"));

  // The empty name and the one with a backslash are refused by isKeyName before the registry is
  // read; No.Such gets as far as finding no class id.
  for (const char* progId :
       {"No.Such", "", "QxTest.Server\\CLSID", "Lost.Class", "Gone.Server", "Mute.Server", "Other.Class"}) {
    try {
      CreateObject(progId);
      ADD_FAILURE() << progId;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 429) << progId;
      EXPECT_EQ(e.description(), "ActiveX component can't create object");
      EXPECT_EQ(e.source(), "Tester");
    }
  }
  // The failures must not spoil later creations: number 0 means nothing was raised.
  EXPECT_EQ(raisedBy([] { get(CreateObject("QxTest.Server"), "ProcessId"); }).number, 0);
}

TEST(ServeEmbedding, WithoutAnInheritedChannelRaises440) {
  const ServerClass cls{"QxTest.Server", classId, "", {}, [] { return vb::ObjectRef(); }};
  // A null value stands for an unset variable. "2x" shows that the whole text must be a number,
  // not just its start. "0" is a valid number, so that case relies on standard input not being a
  // stream socket.
  const struct {
    const char* value;
    const char* why;
  } cases[] = {
      {nullptr, "is not set"},         {"three", "is not a descriptor"},   {"2x", "is not a descriptor"},
      {"0", "names no stream socket"}, {"9999", "names no stream socket"},
  };
  for (const auto& c : cases) {
    const tests::support::ScopedEnv env(channelVariable, c.value);
    try {
      serveEmbedding(cls);
      ADD_FAILURE() << c.why;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 440);
      EXPECT_EQ(e.description(),
                std::string("Automation error: no channel was inherited (QX_AUTOMATION_CHANNEL ") + c.why + ")");
    }
  }
}

}  // namespace
}  // namespace automation
