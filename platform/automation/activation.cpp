#include "platform/automation/activation.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/call.h"
#include "platform/automation/channel.h"
#include "platform/runtime/unique_fd.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows_path.h"

extern char** environ;

namespace automation {

namespace {

[[noreturn]] void cantCreate() { vb::raise(vb::err::CantCreateObject); }

std::string registeredText(std::string_view path) { return win32::registry::getText(win32::HKEY_CLASSES_ROOT, path, ""); }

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
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What the children of startServer report: the server's process id, or the errno of a start
// that failed. Each is one write, smaller than a pipe's atomic size.
struct StartReport {
  enum Kind : int32_t { Started, Failed } kind;
  int32_t value;
};

// Starts the server with the channel's end as its descriptor 3. The server is started from a
// child that ends at once, so that it belongs to no one here and nobody has to wait for it.
// Its process id, or nothing when it could not be executed.
std::optional<pid_t> startServer(const std::string& program, int channelEnd) {
  std::vector<std::string> args{program, std::string(embeddingArgument)};
  std::vector<std::string> env = serverEnvironment();
  std::vector<char*> argv = pointersTo(args);
  std::vector<char*> envp = pointersTo(env);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
  const vb::UniqueFd reportRead(report[0]);
  vb::UniqueFd reportWrite(report[1]);  // the server's copy is closed by its exec when it succeeds
  const pid_t middle = fork();
  if (middle == 0) {
    // Only async-signal-safe calls from here on.
    const pid_t server = fork();
    if (server != 0) {
      const StartReport started{StartReport::Started, server};
      [[maybe_unused]] const ssize_t n = write(reportWrite.get(), &started, sizeof started);
      _exit(server > 0 ? 0 : 1);
    }
    setsid();  // out of the creator's session: a Ctrl-C at its terminal is not for the server
    int reportEnd = reportWrite.get();
    if (reportEnd == channelDescriptor) reportEnd = fcntl(reportEnd, F_DUPFD_CLOEXEC, channelDescriptor + 1);
    if (channelEnd == channelDescriptor)
      fcntl(channelEnd, F_SETFD, 0);
    else
      dup2(channelEnd, channelDescriptor);  // the copy is inherited, unlike the original
    execve(program.c_str(), argv.data(), envp.data());
    const StartReport failed{StartReport::Failed, errno};
    [[maybe_unused]] const ssize_t n = write(reportEnd, &failed, sizeof failed);
    _exit(127);
  }
  reportWrite.reset();  // else the read below would wait for this side's own end
  std::optional<pid_t> server;
  bool failed = middle <= 0;
  if (!failed) {
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    StartReport got{};
    ssize_t n;
    while ((n = read(reportRead.get(), &got, sizeof got)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n != static_cast<ssize_t>(sizeof got) || got.kind == StartReport::Failed) {
        failed = true;
        break;
      }
      server = got.value;
    }
  }
  if (failed || !server) return std::nullopt;
  return server;
}

}  // namespace

vb::Variant CreateObject(std::string_view progId, const vb::Variant& offer) {
  if (!isKeyName(progId)) cantCreate();
  const std::string classId = registeredText(std::string(progId) + "\\CLSID");
  if (!isKeyName(classId)) cantCreate();
  const std::string server = registeredText("CLSID\\" + classId + "\\LocalServer32");
  if (server.empty()) cantCreate();

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) cantCreate();
  vb::UniqueFd ours(ends[0]);
  std::optional<pid_t> started;
  {
    const vb::UniqueFd servers(ends[1]);  // the server has its own copy once started
    started = startServer(win32::resolveWindowsPath(server).string(), servers.get());
  }
  if (!started) cantCreate();
  try {
    const Channel channel(ours.release(), offer, std::string(progId), *started);
    vb::Variant instance = call(channel.peerOffer(), "CreateInstance", {vb::Variant(classId)});
    if (!instance.isObject() || instance.isNothing()) cantCreate();
    return instance;
  } catch (const vb::Error&) {
    cantCreate();
  }
}

}  // namespace automation
