/*
 * Runs numbered jobs in forked children and passes their results on in order of number. Each child
 * runs the callback, encodes its ProjectOutput as text and writes it to a pipe; the parent
 * collects the bytes as poll reports them. At the end of a pipe the child is reaped and its bytes
 * are decoded, or a failed outcome takes their place. A result that comes early waits in a map for
 * those before it. After an ending signal no child starts, and the loop ends once the started ones
 * are handed over.
 */
#include "quendrilax/run/parallel_runs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/runtime/unique_fd.h"
#include "platform/runtime/whole_number.h"
#include "quendrilax/run/interruption.h"

namespace run {

namespace {

// A result as the child hands it over: the outcome's numbers on one line, the sizes of out and
// err on the next, then their bytes.
std::vector<long*> numbersOf(ProjectOutcome& o) {
  // This order is the format of the first line: encoded and decoded both walk this list. A counter
  // left out of it never reaches the parent.
  std::vector<long*> numbers{&o.selected, &o.written, &o.done, &o.removed, &o.modulesSkipped};
  for (Counts* counts : {&o.inserted, &o.takenOut})
    numbers.insert(numbers.end(), {&counts->modules, &counts->headers, &counts->footers, &counts->names});
  for (long& left : o.left) numbers.push_back(&left);
  return numbers;
}

// With "abc" as out and "de" as err, the text ends in "3 2", a newline and "abcde".
std::string encoded(ProjectOutput output) {
  std::string bytes = std::to_string(static_cast<int>(output.outcome.ending));
  for (const long* number : numbersOf(output.outcome)) bytes += ' ' + std::to_string(*number);
  bytes += '\n' + std::to_string(output.out.size()) + ' ' + std::to_string(output.err.size()) + '\n';
  return bytes + output.out + output.err;
}

// Reads whole numbers separated by one character each from at on.
std::optional<long> numberAt(std::string_view bytes, size_t& at) {
  std::string_view rest = bytes.substr(at);
  const std::optional<long> value = vb::takeWholeNumber<long>(rest);
  // A number with nothing after it may have been cut off, so it is refused. For "12 7\n" and at 0,
  // the rest is 3 of 5 bytes long, and at becomes 3, the place of the 7.
  if (!value || rest.empty()) return std::nullopt;
  at = bytes.size() - rest.size() + 1;
  return value;
}

std::optional<ProjectOutput> decoded(std::string_view bytes) {
  ProjectOutput output;
  size_t at = 0;
  const auto ending = numberAt(bytes, at);
  // The range is checked before the cast, which relies on Failed being the highest Ending.
  if (!ending || *ending < 0 || *ending > static_cast<long>(Ending::Failed)) return std::nullopt;
  output.outcome.ending = static_cast<Ending>(*ending);
  for (long* number : numbersOf(output.outcome)) {
    const auto value = numberAt(bytes, at);
    if (!value) return std::nullopt;
    *number = *value;
  }
  const auto outSize = numberAt(bytes, at);
  const auto errSize = numberAt(bytes, at);
  // The sizes must account for exactly the bytes that remain, so a result cut short or followed by
  // more is refused.
  if (!outSize || !errSize || at + static_cast<size_t>(*outSize + *errSize) != bytes.size()) return std::nullopt;
  output.out = bytes.substr(at, static_cast<size_t>(*outSize));
  output.err = bytes.substr(at + output.out.size());
  return output;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Gives up silently: the parent then finds the result incomplete and reports the failure.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// One project's run in a process of its own, and what it has handed over so far.
struct Child {
  pid_t pid = -1;
  vb::UniqueFd from;
  std::string bytes;
};

Child start(size_t index, const std::function<ProjectOutput(size_t)>& run) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  vb::UniqueFd from(fds[0]), to(fds[1]);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    from.reset();
    writeAll(to.get(), encoded(run(index)));
    ::_exit(0);
  }
  // The parent's writing end closes on return. Were it left open, the pipe would never come to its
  // end and the child would never count as finished.
  return {pid, std::move(from), {}};
}

// What the child handed over, once it has ended; a failure that says how it ended otherwise.
ProjectOutput resultOf(Child& child) {
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    if (auto output = decoded(child.bytes)) return std::move(*output);
  ProjectOutput failed;
  failed.outcome.ending = Ending::Failed;
  failed.err = "quendrilax-run: the project's run ended without its result (" +
               (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                    : "exit status " + std::to_string(WEXITSTATUS(status))) +
               ")\n";
  return failed;
}

}  // namespace

void runSideBySide(size_t count, size_t jobs, const std::function<ProjectOutput(size_t)>& run,
                   const std::function<void(size_t, ProjectOutput&)>& done, std::ostream& err, bool progress) {
  std::map<size_t, Child> running;
  std::map<size_t, ProjectOutput> finished;
  // next is the first index not started, handed the first not given to done; those between are
  // running or finished.
  size_t next = 0, handed = 0;
  err << std::flush;  // nothing buffered is written twice, by a child too
  bool passedOn = false;
  // After a signal no project starts, and those running end as it tells them to.
  while (handed < count && !(endingSignal() != 0 && handed == next)) {
    while (running.size() < jobs && next < count && endingSignal() == 0) {
      running.emplace(next, start(next, run));
      ++next;
    }
    // Sent once, to the children running at that moment; none can join them later.
    if (endingSignal() != 0 && !std::exchange(passedOn, true))
      for (const auto& [index, child] : running) ::kill(child.pid, endingSignal());
    std::vector<pollfd> waits;
    waits.reserve(running.size());
    for (const auto& [index, child] : running) waits.push_back({child.from.get(), POLLIN, 0});
    // A signal interrupts the wait. The entries' revents are still 0 then, so the pass below does
    // nothing and the loop looks at the signal again.
    if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "poll");
    for (const pollfd& wait : waits) {
      if (wait.revents == 0) continue;
      // No child starts during this pass, so a descriptor closed by the erase below cannot come
      // back as another child's.
      const auto it = std::ranges::find_if(running, [&](const auto& r) { return r.second.from.get() == wait.fd; });
      char buffer[65536];
      const ssize_t n = ::read(wait.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        it->second.bytes.append(buffer, static_cast<size_t>(n));
        continue;
      }
      // The pipe has ended or failed, so resultOf waits only for the child's exit.
      finished.emplace(it->first, resultOf(it->second));
      running.erase(it);
    }
    // If 1 ends before 0, it stays here until 0 arrives; then both go out in one pass.
    for (; finished.contains(handed); ++handed) {
      if (progress) err << "\r\x1b[K";
      done(handed, finished.at(handed));
      finished.erase(handed);
    }
    if (progress && handed < count) err << "\r\x1b[K[" << handed << '/' << count << "] projects" << std::flush;
  }
  if (progress) err << "\r\x1b[K" << std::flush;
}

}  // namespace run
