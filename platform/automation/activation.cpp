#include "platform/automation/activation.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/channel.h"
#include "platform/runtime/scope_exit.h"
#include "platform/runtime/unique_fd.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"

namespace automation {

namespace {

[[noreturn]] void cantCreate() { vb::raise(vb::err::CantCreateObject); }

std::string registeredText(std::string_view path) {
  return win32::registry::getText(win32::HKEY_CLASSES_ROOT, path, "");
}

// A name that stands for one key: a backslash in it would address another.
bool isKeyName(std::string_view name) { return !name.empty() && name.find('\\') == std::string_view::npos; }

// This process's environment with the channel's descriptor named in it.
std::vector<std::string> serverEnvironment() {
  const std::string prefix = std::string(channelVariable) + "=";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  env.push_back(prefix + std::to_string(channelDescriptor));
  return env;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for the server's end on a thread of its own, so that the server leaves no zombie and
// nobody else has to wait for it. The thread takes no signals: a Ctrl-C or a resized terminal
// is for the thread that reads the terminal.
void reapWhenItEnds(pid_t server) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);  // the new thread starts with this mask
  std::thread([server] {
    int status = 0;
    while (waitpid(server, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Starts the server with the channel's end as its descriptor 3, in a session of its own: a
// Ctrl-C at its creator's terminal is not for the server. posix_spawn neither copies this
// process's memory nor leaves it to be copied on its next writes, and reports a failed exec
// as its result. Its process id, or nothing when it could not be executed.
std::optional<pid_t> startServer(const std::string& program, int channelEnd) {
  std::vector<std::string> args{program, std::string(embeddingArgument)};
  std::vector<std::string> env = serverEnvironment();
  std::vector<char*> argv = pointersTo(args);
  std::vector<char*> envp = pointersTo(env);

  // A copy above the descriptor it goes to: dup2 onto itself would leave close-on-exec set.
  const vb::UniqueFd end(fcntl(channelEnd, F_DUPFD_CLOEXEC, channelDescriptor + 1));
  if (!end.isOpen()) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  const vb::ScopeExit destroy([&] {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  });
  pid_t server = 0;
  const bool started = posix_spawn_file_actions_adddup2(&actions, end.get(), channelDescriptor) == 0 &&
                       posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0 &&
                       posix_spawn(&server, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
  if (!started) return std::nullopt;
  reapWhenItEnds(server);
  return server;
}

// The class id the programmatic id names, when it names one.
std::optional<std::string> classIdOf(std::string_view progId) {
  if (!isKeyName(progId)) return std::nullopt;
  std::string classId = registeredText(std::string(progId) + "\\CLSID");
  if (!isKeyName(classId)) return std::nullopt;
  return classId;
}

// An instance made by the server of the class that this program started and that still runs;
// Empty when there is none, or when it ends before it answers.
vb::Variant instanceOfRunning(const std::string& classId) {
  const vb::ObjectRef factory = Apartment::current().runningServer(classId);
  if (!factory || isCutOff(vb::Variant(factory))) return {};
  try {
    vb::Variant instance = call(vb::Variant(factory), "CreateInstance", {vb::Variant(classId)});
    if (instance.isObject() && !instance.isNothing()) return instance;
  } catch (const vb::Error&) {}
  return {};
}

}  // namespace

std::optional<StartedServer> startServerOf(std::string_view progId) {
  std::optional<std::string> classId = classIdOf(progId);
  if (!classId) return std::nullopt;
  const std::string server = registeredText("CLSID\\" + *classId + "\\LocalServer32");
  if (server.empty()) return std::nullopt;

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
  vb::UniqueFd ours(ends[0]);
  const vb::UniqueFd servers(ends[1]);  // the server has its own copy once started
  const std::optional<pid_t> started = startServer(win32::resolveWindowsPath(server).string(), servers.get());
  if (!started) return std::nullopt;
  return StartedServer(std::string(progId), std::move(*classId), std::move(ours), *started);
}

// A server started ahead that is not needed, as another of its class runs, ends unasked.
vb::Variant CreateObject(StartedServer server, const vb::Variant& offer) {
  if (vb::Variant instance = instanceOfRunning(server.classId_); !instance.isEmpty()) return instance;
  try {
    Channel channel(server.channel_.release(), offer, server.progId_, server.process_);
    vb::Variant instance = call(channel.peerOffer(), "CreateInstance", {vb::Variant(server.classId_)});
    if (!instance.isObject() || instance.isNothing()) cantCreate();
    channel.keepOfferWhileInUse();
    Apartment::current().enterServer(server.classId_, channel.peerOffer().toObject());
    return instance;
  } catch (const vb::Error&) {
    cantCreate();
  }
}

vb::Variant CreateObject(std::string_view progId, const vb::Variant& offer) {
  if (const std::optional<std::string> classId = classIdOf(progId))
    if (vb::Variant instance = instanceOfRunning(*classId); !instance.isEmpty()) return instance;
  std::optional<StartedServer> server = startServerOf(progId);
  if (!server) cantCreate();
  return CreateObject(std::move(*server), offer);
}

}  // namespace automation
