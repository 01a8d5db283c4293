// The cost of one call across a channel, and of one posted call: the far side serves on a
// thread of its own, as a server process would.

#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <optional>
#include <thread>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/channel.h"
#include "platform/automation/member_table.h"

namespace automation {
namespace {

class Echo : public Dispatch<Echo> {
 public:
  static const MemberTable<Echo>& members() {
    static const MemberTable<Echo> table{
        {"Echo", CallKind::Method, [](Echo&, Args& a) { return arg(a, 0); }},
        {"Take", CallKind::Method, [](Echo&, Args&) { return vb::Variant(); }},
    };
    return table;
  }
};

class Pair {
 public:
  Pair() {
    int fds[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    far_ = std::thread([fd = fds[1]] { Channel(fd, vb::Variant(std::make_shared<Echo>())).serve(); });
    near_.emplace(fds[0], vb::Variant::nothing());
  }
  ~Pair() {
    near_->close();
    far_.join();
  }
  const vb::Variant& far() const { return near_->peerOffer(); }

 private:
  Apartment apartment_;  // both sides'
  std::thread far_;
  std::optional<Channel> near_;
};

void BM_CallWithText(benchmark::State& state) {
  Pair pair;
  const vb::Variant text(std::string(static_cast<size_t>(state.range(0)), 'x'));
  for (auto _ : state) benchmark::DoNotOptimize(call(pair.far(), "Echo", {text}));
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_CallWithText)->Arg(8)->Arg(80)->Arg(64 << 10);

void BM_CallWithObject(benchmark::State& state) {
  Pair pair;
  const vb::Variant object(std::make_shared<Echo>());
  for (auto _ : state) benchmark::DoNotOptimize(call(pair.far(), "Echo", {object}));
}
BENCHMARK(BM_CallWithObject);

// Posts as the add-in's walk makes them, a line number and a line of text each, flushed every
// thousand: the cost of a post on the side that sends and on the side that serves, whichever
// is the slower.
void BM_PostWithText(benchmark::State& state) {
  constexpr int kPostsAFlush = 1000;
  Pair pair;
  const vb::Variant text(std::string(static_cast<size_t>(state.range(0)), 'x'));
  int posted = 0;
  for (auto _ : state) {
    post(pair.far(), "Take", {vb::Variant(vb::Long{posted}), text});
    if (++posted % kPostsAFlush == 0) flushPostedCalls();
  }
  flushPostedCalls();
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostWithText)->Arg(200);

}  // namespace
}  // namespace automation
