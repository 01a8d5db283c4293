#include "platform/automation/channel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/internal/frames.h"
#include "platform/automation/internal/wire.h"
#include "platform/automation/member_table.h"
#include "tests/support/raised.h"

namespace automation {
namespace {

using tests::support::raisedBy;

// The object each side offers: enough members to send every kind of traffic back and forth.
class Ball : public Dispatch<Ball> {
 public:
  static const MemberTable<Ball>& members() {
    static const MemberTable<Ball> table{
        {"Echo", CallKind::Method, [](Ball&, Args& a) { return arg(a, 0); }},
        {"Twice", CallKind::Method,
         [](Ball&, Args& a) {
           arg(a, 0) = vb::Variant(vb::mul(arg(a, 0).toLong(), 2));
           return vb::Variant();
         }},
        // Bounce(n, other): other.Bounce(n - 1, Me) + 1, down to 0: calls nest back and forth.
        {"Bounce", CallKind::Method,
         [](Ball& b, Args& a) {
           const int32_t n = arg(a, 0).toLong();
           if (n == 0) return vb::Variant(int32_t{0});
           const vb::Variant me(b.shared_from_this());
           return vb::Variant(call(arg(a, 1), "Bounce", {vb::Variant(n - 1), me}).toLong() + 1);
         }},
        {"IsMe", CallKind::Method,
         [](Ball& b, Args& a) { return vb::Variant::boolean(arg(a, 0).toObject().get() == &b); }},
        {"Raise", CallKind::Method,
         [](Ball&, Args& a) -> vb::Variant { throw vb::Error(arg(a, 0).toLong(), arg(a, 1).toString(), "Ball"); }},
        {"Make", CallKind::Method, [](Ball&, Args&) { return vb::Variant(std::make_shared<Ball>()); }},
        {"Kept", CallKind::PropertyGet, [](Ball& b, Args&) { return b.kept; }},
        {"Kept", CallKind::PropertySet,
         [](Ball& b, Args& a) {
           b.kept = assigned(a);
           return vb::Variant();
         }},
        {"Tables", CallKind::PropertyGet,
         [](Ball& b, Args&) {
           return vb::Variant(static_cast<int32_t>(b.channel->exportedCount() * 100 + b.channel->importedCount()));
         }},
        {"Hang up", CallKind::Method,
         [](Ball& b, Args&) {
           b.channel->close();
           return vb::Variant();
         }},
        // Note(x) writes x down; Notes is what was written, in order.
        {"Note", CallKind::Method,
         [](Ball& b, Args& a) {
           b.notes += arg(a, 0).toString();
           ++b.noted;
           return vb::Variant();
         }},
        {"Notes", CallKind::PropertyGet, [](Ball& b, Args&) { return vb::Variant(b.notes); }},
        // Via(x, other): other.Echo(x), a read that calls back.
        {"Via", CallKind::PropertyGet, [](Ball&, Args& a) { return call(arg(a, 1), "Echo", {arg(a, 0)}); }},
        // Checked(n): n, or error 9 for a negative n.
        {"Checked", CallKind::PropertyGet,
         [](Ball&, Args& a) {
           if (arg(a, 0).toLong() < 0) vb::raise(vb::err::SubscriptOutOfRange, "Ball");
           return arg(a, 0);
         }},
    };
    return table;
  }
  vb::Variant kept;
  std::string notes;
  std::atomic<int> noted{0};  // Notes so far, seen from any thread
  Channel* channel = nullptr;
};

std::pair<int, int> socketPair() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
  return {fds[0], fds[1]};
}

// Two sides of a channel. The far side serves on a thread of its own, as a second process
// would; each side's objects are only ever called on that side's thread.
class ChannelTest : public testing::Test {
 protected:
  ChannelTest() {
    vb::setProjectName("Tester");
    auto [nearFd, farFd] = socketPair();
    farThread_ = std::thread([this, fd = farFd] {
      farSide_.emplace(fd, vb::Variant(farBall_), "near side");
      farBall_->channel = &*farSide_;
      farSide_->serve();
    });
    nearSide_.emplace(nearFd, vb::Variant(nearBall_), "far side");
    nearBall_->channel = &*nearSide_;
    far = nearSide_->peerOffer();
  }
  ~ChannelTest() override {
    far = {};
    nearSide_->close();
    farThread_.join();
  }

  int32_t farTables() { return get(far, "Tables").toLong(); }
  int32_t nearTables() const {
    return static_cast<int32_t>(nearSide_->exportedCount() * 100 + nearSide_->importedCount());
  }

  Apartment apartment_;  // both sides', as the threads share this process
  std::shared_ptr<Ball> nearBall_ = std::make_shared<Ball>();
  std::shared_ptr<Ball> farBall_ = std::make_shared<Ball>();
  std::optional<Channel> nearSide_;
  std::optional<Channel> farSide_;
  std::thread farThread_;
  vb::Variant far;
};

TEST_F(ChannelTest, ValuesGoAcrossAndBack) {
  const Args values{
      vb::Variant(),    vb::Variant::boolean(true),     vb::Variant(int16_t{-7}), vb::Variant(int32_t{70000}),
      vb::Variant(2.5), vb::Variant("caf\xc3\xa9\r\n"), vb::Variant::nothing()};
  for (const vb::Variant& v : values) {
    const vb::Variant back = call(far, "Echo", {v});
    EXPECT_EQ(back.type(), v.type());
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(nearSide_->peerName(), "far side");
}

TEST_F(ChannelTest, ByReferenceArgumentsComeBack) {
  Args args{vb::Variant(int32_t{21})};
  call(far, "Twice", args);
  EXPECT_EQ(args[0], vb::Variant(int32_t{42}));
}

TEST_F(ChannelTest, CallsNestInBothDirections) {
  EXPECT_EQ(call(far, "Bounce", {vb::Variant(int32_t{50}), vb::Variant(nearBall_)}).toLong(), 50);
}

// Both sides live in this process here, so each round trip counts twice: made and answered.
TEST_F(ChannelTest, EveryCallAndItsAnswerCountAsRoundTrips) {
  const uint64_t before = roundTrips();
  EXPECT_EQ(call(far, "Bounce", {vb::Variant(int32_t{3}), vb::Variant(nearBall_)}).toLong(), 3);
  EXPECT_EQ(raisedBy([&] { call(far, "Raise", {vb::Variant(int32_t{5}), vb::Variant("no")}); }).number, 5);
  EXPECT_EQ(roundTrips() - before, 2u * 5);
}

// A peer that answers every call with a call back: past the limit the innermost call fails
// with 28 on its way out, the error travels back through every level, and both sides go on.
TEST_F(ChannelTest, CallsNestedBeyondTheLimitFailWithOutOfStackSpaceAndBothSidesGoOn) {
  try {
    call(far, "Bounce", {vb::Variant(int32_t{100000}), vb::Variant(nearBall_)});
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 28);
    EXPECT_EQ(e.description(), "Out of stack space");
  }
  EXPECT_EQ(call(far, "Bounce", {vb::Variant(int32_t{maxNestedCalls - 1}), vb::Variant(nearBall_)}).toLong(),
            maxNestedCalls - 1);
}

TEST_F(ChannelTest, ObjectsComeHomeAsThemselves) {
  EXPECT_EQ(call(far, "Echo", {vb::Variant(nearBall_)}).toObject(), nearBall_);
  EXPECT_TRUE(call(far, "IsMe", {far}).toBool());
  EXPECT_EQ(call(far, "Echo", {far}).toObject(), far.toObject());  // one proxy for one handle
  const vb::Variant made = call(far, "Make");
  EXPECT_NE(made.toObject(), far.toObject());
  EXPECT_TRUE(call(made, "IsMe", {made}).toBool());
}

TEST_F(ChannelTest, ErrorsComeBackAsValues) {
  try {
    call(far, "Raise", {vb::Variant(int32_t{1004}), vb::Variant("Custom failure")});
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.description(), "Custom failure");
    EXPECT_EQ(e.source(), "Ball");
  }
  try {
    call(far, "Juggle");
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 438);
    EXPECT_EQ(e.source(), "Tester");  // the caller names itself, as for any late-bound call
  }
  EXPECT_EQ(raisedBy([&] { call(far, "Twice", {vb::Variant("many")}); }).number, 13);
  EXPECT_EQ(raisedBy([&] { call(far, "Twice", {vb::Variant(int32_t{2000000000})}); }).number, 6);
  EXPECT_EQ(call(far, "Echo", {vb::Variant("still fine")}), vb::Variant("still fine"));
}

// Tables() reads exported * 100 + imported; each side always holds the other's offer.
TEST_F(ChannelTest, ReleasedObjectsLeaveBothTables) {
  ASSERT_EQ(farTables(), 101);
  ASSERT_EQ(nearTables(), 101);
  {
    std::vector<vb::Variant> made;
    made.reserve(5);
    for (int i = 0; i < 5; ++i) made.push_back(call(far, "Make"));
    set(made[0], "Kept", vb::Variant(std::make_shared<Ball>()));
    EXPECT_EQ(farTables(), 602);
    EXPECT_EQ(nearTables(), 206);
    // Objects that go home, and an object lent before, take no new handle.
    set(far, "Kept", made[1]);
    set(made[2], "Kept", made[3]);
    set(far, "Kept", vb::Variant(nearBall_));
    EXPECT_EQ(farTables(), 602);
    EXPECT_EQ(nearTables(), 206);
  }
  // The far side let go of made[0] and with it of the near side's Ball that it kept.
  EXPECT_EQ(farTables(), 101);
  EXPECT_EQ(nearTables(), 101);
  set(far, "Kept", vb::Variant::nothing());
  EXPECT_EQ(farTables(), 101);
  EXPECT_EQ(nearTables(), 101);
}

TEST_F(ChannelTest, APeerThatHangsUpFailsTheWaitingAndEveryLaterCall) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      call(far, attempt == 0 ? "Hang up" : "Echo", {vb::Variant(int32_t{1})});
      FAIL();
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 462);
      EXPECT_EQ(e.description(), "The remote server machine does not exist or is unavailable");
      EXPECT_EQ(e.source(), "far side");
    }
  }
  EXPECT_FALSE(nearSide_->isOpen());
  EXPECT_EQ(nearSide_->exportedCount(), 0u);
}

// What the flush of posted calls raises: the error of the posted call that failed.
std::optional<vb::Error> postedFailure(const std::function<void()>& flushing) {
  try {
    flushing();
  } catch (const PostedCallFailed& failed) {
    return failed.error;
  }
  return std::nullopt;
}

void note(const vb::Variant& ball, std::string_view text) { post(ball, "Note", {vb::Variant(text)}); }

TEST_F(ChannelTest, PostedCallsAreDoneInOrderBeforeTheNextCallWithoutRoundTrips) {
  const uint64_t before = roundTrips();
  for (int i = 0; i < 2000; ++i) note(far, std::to_string(i % 10));
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += std::to_string(i % 10);
  EXPECT_EQ(get(far, "Notes").toString(), expected);
  // The flush before the call, and the call: made here and answered there.
  EXPECT_EQ(roundTrips() - before, 2u * 2);
  EXPECT_FALSE(postedFailure(flushPostedCalls));
}

// Posted calls handed over reach the peer, which does them while this side waits for nothing:
// enough of them to be worth a write ahead of the flush.
TEST_F(ChannelTest, PostedCallsHandedOverAreDoneBeforeAnyFlush) {
  const std::string text(100, 'x');
  constexpr int kNotes = 200;  // 20 KB and more
  for (int i = 0; i < kNotes; ++i) note(far, text);
  sendPostedCalls();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (farBall_->noted < kNotes && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(farBall_->noted, kNotes);
  EXPECT_FALSE(postedFailure(flushPostedCalls));
  EXPECT_EQ(get(far, "Notes").toString().size(), kNotes * text.size());
}

// Megabytes of posted calls, more than the socket takes at once: the writes that take part of
// them, and the one that waits once too much is kept, still give the peer every call in order.
TEST_F(ChannelTest, PostedCallsFarMoreThanTheSocketTakesArriveWholeAndInOrder) {
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = std::to_string(i) + std::string(100, 'x') + ";";
    note(far, text);
    expected += text;
  }
  EXPECT_FALSE(postedFailure(flushPostedCalls));
  EXPECT_EQ(get(far, "Notes").toString(), expected);
}

TEST_F(ChannelTest, APostedCallThatFailsDropsTheLaterOnesAndItsErrorComesAtTheFlush) {
  note(far, "a");
  post(far, "Raise", {vb::Variant(int32_t{7}), vb::Variant("refused")});
  note(far, "b");
  const std::optional<vb::Error> failure = postedFailure(flushPostedCalls);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 7);
  EXPECT_EQ(failure->description(), "refused");
  EXPECT_EQ(failure->source(), "Ball");
  EXPECT_EQ(get(far, "Notes").toString(), "a");
  // The failure is told once; posting goes on as before.
  note(far, "c");
  EXPECT_FALSE(postedFailure(flushPostedCalls));
  EXPECT_EQ(get(far, "Notes").toString(), "ac");
}

// A post too long for the channel fails at once and goes nowhere: the posts around it, gathered
// in the same buffer, still arrive whole and in order.
TEST_F(ChannelTest, APostTooLongFailsAtOnceAndThePostsAroundItArrive) {
  note(far, "a");
  const tests::support::Raised tooLong = raisedBy([&] { note(far, std::string(wire::maxFrameSize, 'x')); });
  EXPECT_EQ(tooLong.number, vb::err::AutomationError);
  // The text and the 27 bytes of the call around it.
  EXPECT_EQ(tooLong.description, "Automation error: a call of " + std::to_string(wire::maxFrameSize + 27) +
                                     " bytes is longer than the channel's limit of 16777216 bytes");
  note(far, "b");
  EXPECT_FALSE(postedFailure(flushPostedCalls));
  EXPECT_EQ(get(far, "Notes").toString(), "ab");
}

// The peer keeps the room of a served post's arguments for the next one, but not what they
// hold: an object a posted call carries is let go of once the call is done.
TEST_F(ChannelTest, AnObjectAPostedCallCarriesIsLetGoOfOnceTheCallIsDone) {
  const int32_t before = get(far, "Tables").toLong();
  post(far, "IsMe", {vb::Variant(std::make_shared<Ball>()), vb::Variant("text")});
  EXPECT_FALSE(postedFailure(flushPostedCalls));
  EXPECT_EQ(get(far, "Tables").toLong(), before);
}

// The call that flushes does not happen: the failed posted call comes first.
TEST_F(ChannelTest, ACallAfterAFailedPostedCallRaisesItsErrorAndIsNotDone) {
  post(far, "Raise", {vb::Variant(int32_t{7}), vb::Variant("refused")});
  const std::optional<vb::Error> failure = postedFailure([&] { call(far, "Note", {vb::Variant("x")}); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 7);
  EXPECT_EQ(get(far, "Notes").toString(), "");
}

TEST_F(ChannelTest, APeerThatHangsUpAmidPostedCallsFailsThemAtTheFlushAndEveryLaterCall) {
  note(far, "a");
  post(far, "Hang up", {});
  for (int i = 0; i < 100000 && nearSide_->isOpen(); ++i) note(far, "b");  // until a write meets the closed end
  const std::optional<vb::Error> failure = postedFailure(flushPostedCalls);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 462);
  EXPECT_EQ(failure->source(), "far side");
  EXPECT_EQ(raisedBy([&] { note(far, "c"); }).number, 462);
  EXPECT_EQ(raisedBy([&] { get(far, "Notes"); }).number, 462);
  EXPECT_EQ(farBall_->notes, "a");
}

std::vector<vb::Variant> longs(std::initializer_list<int32_t> values) {
  std::vector<vb::Variant> out;
  for (int32_t v : values) out.emplace_back(v);
  return out;
}

// Each read calls back here. While the far side waits for the answer to the first, it serves
// the next request, which arrived before that answer: the far side gets the answers to its
// calls back in the order opposite to its waits, and this side gets its replies last first.
TEST_F(ChannelTest, ReadsSentTogetherGiveTheirResultsInOrderAlsoWhenEachCallsBack) {
  std::vector<Args> reads;
  for (int32_t i = 1; i <= 3; ++i) reads.push_back({vb::Variant(i), vb::Variant(nearBall_)});
  EXPECT_EQ(getEach(far, "Via", reads), longs({1, 2, 3}));
  EXPECT_EQ(call(far, "Echo", {vb::Variant("after")}), vb::Variant("after"));
}

TEST_F(ChannelTest, TheFirstFailingReadRaisesItsErrorAndTheRepliesAfterItAreDropped) {
  std::vector<Args> reads;
  for (int32_t n : {1, -1, 3, -4}) reads.push_back({vb::Variant(n)});
  const tests::support::Raised raised = raisedBy([&] { getEach(far, "Checked", reads); });
  EXPECT_EQ(raised.number, 9);
  EXPECT_EQ(raised.source, "Ball");
  EXPECT_EQ(call(far, "Echo", {vb::Variant("after")}), vb::Variant("after"));
  EXPECT_EQ(getEach(far, "Checked", {{vb::Variant(int32_t{5})}}), longs({5}));
}

// Handed over as they come, the results before the failing read are taken before it raises;
// a failure of the taker ends the reads as well, and the channel goes on.
TEST_F(ChannelTest, ReadsHandedOverOneByOneGiveTheResultsBeforeAFailureAndStopAtTheTakersError) {
  std::vector<Args> reads;
  for (int32_t n : {1, 2, -3, 4}) reads.push_back({vb::Variant(n)});
  std::vector<vb::Variant> taken;
  const auto take = [&](vb::Variant result) { taken.push_back(std::move(result)); };
  EXPECT_EQ(raisedBy([&] { getEach(far, "Checked", reads, take); }).number, 9);
  EXPECT_EQ(taken, longs({1, 2}));

  taken.clear();
  std::vector<Args> more{{vb::Variant(int32_t{5})}, {vb::Variant(int32_t{6})}};
  const auto refuse = [&](vb::Variant result) {
    take(std::move(result));
    vb::raise(5, "Taker");
  };
  EXPECT_EQ(raisedBy([&] { getEach(far, "Checked", more, refuse); }).source, "Taker");
  EXPECT_EQ(taken, longs({5}));
  EXPECT_EQ(call(far, "Echo", {vb::Variant("after")}), vb::Variant("after"));
}

// Reads change nothing, so they go right behind the flush, in the same wait; a posted call's
// failure still comes first, and the reads' replies are dropped.
TEST_F(ChannelTest, ReadsAfterPostedCallsWaitOnceWithTheFlushAndAFailedPostedCallComesFirst) {
  note(far, "a");
  const uint64_t before = roundTrips();
  EXPECT_EQ(getEach(far, "Checked", {{vb::Variant(int32_t{1})}, {vb::Variant(int32_t{2})}}), longs({1, 2}));
  // The flush and the two reads: made here and answered there.
  EXPECT_EQ(roundTrips() - before, 3u * 2);
  post(far, "Raise", {vb::Variant(int32_t{7}), vb::Variant("refused")});
  const std::optional<vb::Error> failure =
      postedFailure([&] { getEach(far, "Checked", {{vb::Variant(int32_t{-1})}}); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 7);
  EXPECT_EQ(getEach(far, "Checked", {{vb::Variant(int32_t{3})}}), longs({3}));
  EXPECT_EQ(get(far, "Notes").toString(), "a");
}

// A notice is posted where the thread posts them, and called elsewhere.
TEST_F(ChannelTest, ANoticeIsPostedInsideAPostingScopeAndCalledOutsideOne) {
  {
    const PostingNotices posting;
    const uint64_t before = roundTrips();
    notify(far, "Note", {vb::Variant("a")});
    EXPECT_EQ(roundTrips(), before);
    EXPECT_FALSE(postedFailure(flushPostedCalls));
  }
  notify(far, "Note", {vb::Variant("b")});
  EXPECT_EQ(farBall_->notes, "ab");
}

// More requests than the stream holds: sent all before the first wait, they and their replies
// would fill both directions, and each side would wait to write for ever.
TEST_F(ChannelTest, ManyReadsSentTogetherGiveAllTheirResults) {
  std::vector<Args> reads;
  std::vector<vb::Variant> expected;
  for (int32_t n = 1; n <= 50000; ++n) {
    reads.push_back({vb::Variant(n)});
    expected.emplace_back(n);
  }
  EXPECT_EQ(getEach(far, "Checked", reads), expected);
}

TEST_F(ChannelTest, AReadOfEachObjectGivesTheResultsInOrderWhereverTheObjectsLive) {
  std::vector<vb::Variant> balls;
  for (int32_t i = 0; i < 3; ++i) {
    balls.push_back(call(far, "Make"));
    set(balls.back(), "Kept", vb::Variant(i));
  }
  EXPECT_EQ(getOfEach(balls, "Kept"), longs({0, 1, 2}));
  nearBall_->kept = vb::Variant(int32_t{7});
  balls.push_back(vb::Variant(nearBall_));  // not of the peer: the reads go one by one
  EXPECT_EQ(getOfEach(balls, "Kept"), longs({0, 1, 2, 7}));
}

TEST(PostedCalls, AnObjectOfThisProcessDoesThemAtOnce) {
  const auto ball = std::make_shared<Ball>();
  post(vb::Variant(ball), "Note", {vb::Variant("a")});
  EXPECT_EQ(ball->notes, "a");
  EXPECT_EQ(raisedBy([&] {
              post(vb::Variant(ball), "Raise", {vb::Variant(int32_t{7}), vb::Variant("no")});
            }).number,
            7);
  EXPECT_EQ(raisedBy([&] { post(vb::Variant::nothing(), "Note", {}); }).number, 91);
}

// The far end speaks raw frames, to send what no channel would.
class RawPeerTest : public testing::Test {
 protected:
  // Stands for an object of either side in messages that the raw peer writes.
  class Stand : public Dispatch<Stand> {
   public:
    static const MemberTable<Stand>& members() {
      static const MemberTable<Stand> table{};
      return table;
    }
  };
  class RawHandles : public wire::Handles {
   public:
    vb::Variant stand(wire::Tag tag, uint32_t handle) {
      auto s = std::make_shared<Stand>();
      refs[s.get()] = {tag, handle};
      return vb::Variant(s);
    }
    Ref toHandle(const vb::ObjectRef& object) override { return refs.at(object.get()); }
    vb::ObjectRef fromHandle(wire::Tag, uint32_t handle) override {
      received.push_back(handle);
      return std::make_shared<Stand>();
    }
    std::map<const Object*, Ref> refs;
    std::vector<uint32_t> received;
  };

  RawPeerTest() {
    vb::setProjectName("Tester");
    connect();
  }
  ~RawPeerTest() override { ::close(raw_); }

  // A channel to the raw peer, in place of the one before; the peer's program, when known, is
  // that process.
  void connect(pid_t peerProcess = 0) {
    ::close(raw_);
    handles_.received.clear();
    auto [ours, raw] = socketPair();
    raw_ = raw;
    rawReader_ = FrameReader(raw);
    send(wire::encodeHello({"raw", handles_.stand(wire::Tag::SendersObject, 1)}, handles_));
    channel_.emplace(ours, vb::Variant(ball_), std::string(), peerProcess);
    wire::decodeHello(receive(), handles_);
    offer_ = handles_.received.at(0);
  }

  void send(std::string_view payload) const { ASSERT_TRUE(writeFrame(raw_, payload)); }
  std::string receive() {
    Frame frame;
    if (!rawReader_.next(frame)) throw std::runtime_error("the channel closed");
    return frame.payload;
  }
  std::string call(uint32_t id, uint32_t handle, std::string_view member, const Args& args) {
    return wire::encodeCall({id, handle, member, CallKind::Method, args}, handles_);
  }
  // The channel serves one message; its reply.
  wire::Reply served(std::string_view payload) {
    send(payload);
    EXPECT_TRUE(channel_->serveNext());
    return wire::decodeReply(receive(), handles_);
  }

  Apartment apartment_;
  std::shared_ptr<Ball> ball_ = std::make_shared<Ball>();
  RawHandles handles_;
  std::optional<Channel> channel_;
  int raw_ = -1;
  FrameReader rawReader_{-1};
  uint32_t offer_ = 0;
};

TEST_F(RawPeerTest, CallsThatCannotBeServedAreAnsweredWithErrors) {
  const std::string echo = call(1, offer_, "Echo", {vb::Variant("x")});
  const struct {
    std::string payload;
    int32_t number;
    std::string description;
  } cases[] = {
      {call(2, 99, "Echo", {}), 440, "Automation error: no object has the handle 99 (released, or never lent)"},
      {call(3, offer_, "Echo", {handles_.stand(wire::Tag::ReceiversObject, 77)}), 440,
       "Automation error: unreadable call: no object of this side has the handle 77"},
      {echo.substr(0, echo.size() - 1), 440,
       "Automation error: unreadable call: a string of 1 bytes runs past the message's end"},
      {call(5, offer_, "Echo", {}) + "\x01", 440, "Automation error: unreadable call: 1 bytes after the message's end"},
      {call(6, offer_, "Twice", {vb::Variant("x")}), 13, "Type mismatch"},
      {call(7, offer_, "Juggle", {}), 438, "Object doesn't support this property or method"},
  };
  for (const auto& c : cases) {
    const wire::Reply reply = served(c.payload);
    ASSERT_TRUE(reply.error) << c.description;
    EXPECT_EQ(reply.id, wire::headingOf(c.payload)->id);
    EXPECT_EQ(reply.error->number(), c.number);
    EXPECT_EQ(reply.error->description(), c.description);
  }
  const wire::Reply fine = served(echo);
  EXPECT_FALSE(fine.error);
  EXPECT_EQ(fine.result, vb::Variant("x"));
}

TEST_F(RawPeerTest, MessagesThatNameNoCallAreDropped) {
  send("\x77 garbage of no known type");
  send("");
  send(wire::encodeResult(12, vb::Variant(), {}, handles_));  // a reply to nothing
  send(wire::encodeRelease({99, 1}));                         // a handle never lent
  send("\x04short");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(channel_->serveNext());
  // Nothing was answered: the next frame is the reply to the next call.
  EXPECT_EQ(served(call(13, offer_, "Echo", {vb::Variant(int16_t{3})})).result, vb::Variant(int16_t{3}));
}

TEST_F(RawPeerTest, AnOversizedFrameIsSkippedAndAnswered) {
  std::string big = call(21, offer_, "Echo", {vb::Variant(std::string(wire::maxFrameSize, 'x'))});
  std::thread writer([&] { send(big); });
  EXPECT_TRUE(channel_->serveNext());
  writer.join();
  const wire::Reply reply = wire::decodeReply(receive(), handles_);
  EXPECT_EQ(reply.id, 21u);
  ASSERT_TRUE(reply.error);
  EXPECT_EQ(reply.error->description(), "Automation error: the call of " + std::to_string(big.size()) +
                                            " bytes is longer than the channel's limit of 16777216 bytes");
  EXPECT_EQ(served(call(22, offer_, "Echo", {vb::Variant("after")})).result, vb::Variant("after"));
}

// Oversized calls are refused by what they would hold once decoded, before it is allocated:
// a frame of Empty values would otherwise take dozens of times its size.
TEST_F(RawPeerTest, ACallOfMoreArgumentsThanTheLimitIsAnsweredWithAutomationError) {
  const wire::Reply reply = served(call(23, offer_, "Echo", Args(wire::maxArguments + 1)));
  ASSERT_TRUE(reply.error);
  EXPECT_EQ(reply.error->number(), 440);
  EXPECT_EQ(reply.error->description(),
            "Automation error: the call is too large: 257 arguments are more than the 256 one call may carry");
  EXPECT_EQ(served(call(24, offer_, "Echo", Args(wire::maxArguments, vb::Variant("x")))).result, vb::Variant("x"));
}

// The peer never answers: the policy is asked after each silence, and a cut-off fails the
// call with 462 and closes the channel.
TEST_F(RawPeerTest, APeerThatNeverAnswersIsCutOffByThePendingCallPolicy) {
  std::vector<std::chrono::milliseconds> asked;
  apartment_.setPendingCallPolicy({std::chrono::milliseconds(20), [&](const PendingCall& pending) {
                                     EXPECT_EQ(pending.peer, "raw");
                                     asked.push_back(pending.silent);
                                     return asked.size() < 3 ? PendingAnswer::Wait : PendingAnswer::CutOff;
                                   }});
  const int number = raisedBy([&] { automation::call(channel_->peerOffer(), "Anything"); }).number;
  EXPECT_EQ(number, 462);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_GE(asked[0], std::chrono::milliseconds(20));
  EXPECT_GE(asked[2], std::chrono::milliseconds(60));
  EXPECT_FALSE(channel_->isOpen());
  EXPECT_TRUE(isCutOff(channel_->peerOffer()));
}

TEST_F(RawPeerTest, AReleaseBeyondWhatWasLentReleasesOnce) {
  send(wire::encodeRelease({1, 5}));  // the channel's offer, lent once
  EXPECT_TRUE(channel_->serveNext());
  EXPECT_EQ(channel_->exportedCount(), 0u);
  const wire::Reply reply = served(call(31, 1, "Echo", {}));
  ASSERT_TRUE(reply.error);
  EXPECT_EQ(reply.error->description(), "Automation error: no object has the handle 1 (released, or never lent)");
}

TEST_F(RawPeerTest, RepliesThatCannotBeReadFailTheirCall) {
  const vb::Variant peer = channel_->peerOffer();
  const struct {
    std::string reply;
    int32_t number;
    std::string description;
  } cases[] = {
      {wire::encodeResult(1, vb::Variant(), {}, handles_).substr(0, 7), 440,
       "Automation error: unreadable reply: the message ends where a 32-bit number should be"},
      {wire::encodeResult(2, vb::Variant(), {vb::Variant(), vb::Variant()}, handles_), 440,
       "Automation error: the reply gives back 2 arguments for 1"},
      {wire::encodeError(3, vb::Error(1004, "Raw failure", "raw")), 1004, "Raw failure"},
  };
  for (const auto& c : cases) {
    send(c.reply);
    try {
      automation::call(peer, "Anything", {vb::Variant()});
      ADD_FAILURE() << c.description;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.description(), c.description);
    }
    wire::decodeCall(receive(), handles_);
  }
}

TEST_F(RawPeerTest, AWaitingCallServesTheCallsThatArriveFirstAndSkipsStrayReplies) {
  const vb::Variant peer = channel_->peerOffer();
  send(call(41, offer_, "Echo", {vb::Variant("served meanwhile")}));
  send(wire::encodeResult(999, vb::Variant("stray"), {}, handles_));
  send(wire::encodeResult(1, vb::Variant("mine"), {vb::Variant("changed")}, handles_));
  Args args{vb::Variant("given")};
  EXPECT_EQ(automation::call(peer, "Anything", args), vb::Variant("mine"));
  EXPECT_EQ(args[0], vb::Variant("changed"));
  const wire::Call sent = wire::decodeCall(receive(), handles_);
  EXPECT_EQ(sent.member, "Anything");
  EXPECT_EQ(sent.handle, 1u);
  const wire::Reply meanwhile = wire::decodeReply(receive(), handles_);
  EXPECT_EQ(meanwhile.id, 41u);
  EXPECT_EQ(meanwhile.result, vb::Variant("served meanwhile"));
}

TEST_F(RawPeerTest, ReadsSentTogetherGoBeforeTheFirstWaitAndTakeRepliesInAnyOrder) {
  const vb::Variant peer = channel_->peerOffer();
  std::thread rawPeer([&] {
    std::vector<wire::Call> reads;
    reads.reserve(3);
    for (int i = 0; i < 3; ++i) reads.push_back(wire::decodeCall(receive(), handles_));
    for (size_t i : {2, 0, 1})
      send(wire::encodeResult(reads[i].id, vb::Variant(reads[i].member + reads[i].args[0].toString()), reads[i].args,
                              handles_));
  });
  std::vector<Args> reads{{vb::Variant("a")}, {vb::Variant("b")}, {vb::Variant("c")}};
  EXPECT_EQ(getEach(peer, "Lines", reads),
            (std::vector<vb::Variant>{vb::Variant("Linesa"), vb::Variant("Linesb"), vb::Variant("Linesc")}));
  rawPeer.join();
}

TEST_F(RawPeerTest, ArrivedMessagesAreServedWithoutWaitingForMore) {
  serveArrivedMessages();  // nothing has arrived: returns at once
  EXPECT_EQ(channel_->exportedCount(), 1u);
  send(call(51, offer_, "Echo", {vb::Variant("pumped")}));
  send(wire::encodeRelease({1, 1}));
  serveArrivedMessages();
  EXPECT_EQ(wire::decodeReply(receive(), handles_).result, vb::Variant("pumped"));
  EXPECT_EQ(channel_->exportedCount(), 0u);
  ::shutdown(raw_, SHUT_WR);
  serveArrivedMessages();
  EXPECT_FALSE(channel_->isOpen());
}

// Looking does not wait: a peer that is there but silent is not cut off, and one that has
// closed is, and so is every object behind its channel; objects of this process never are.
TEST_F(RawPeerTest, ACutOffPeerIsToldWithoutWaiting) {
  const vb::Variant peer = channel_->peerOffer();
  EXPECT_FALSE(isCutOff(peer));
  EXPECT_FALSE(isCutOff(vb::Variant(ball_)));
  EXPECT_FALSE(isCutOff(vb::Variant("no object")));
  ::shutdown(raw_, SHUT_WR);
  EXPECT_TRUE(isCutOff(peer));
  EXPECT_FALSE(channel_->isOpen());
}

// The peer's program is a process that ends while the channel stays open: a round of looks
// looks at it once however often asked, and the next round looks again.
TEST_F(RawPeerTest, EachRoundOfLooksLooksAtThePeersProcessOnce) {
  const pid_t process = fork();
  if (process == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(process, 0);
  connect(process);
  const vb::Variant peer = channel_->peerOffer();
  {
    const OneLookAPeer round;
    EXPECT_FALSE(isCutOff(peer));
    ASSERT_EQ(kill(process, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, process, &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(isCutOff(peer));
  }
  {
    const OneLookAPeer round;
    EXPECT_TRUE(isCutOff(peer));
  }
  EXPECT_FALSE(channel_->isOpen());
  ASSERT_EQ(waitpid(process, nullptr, 0), process);
}

// In the middle of a long piece of work, with a message of the peer unread: the peer's end
// is looked at, and nothing is read or served.
TEST_F(RawPeerTest, APeerThatHungUpRaisesWithoutAnythingRead) {
  const vb::Variant peer = channel_->peerOffer();
  EXPECT_NO_THROW(raiseWhenPeerGone(peer));
  EXPECT_NO_THROW(raiseWhenPeerGone(vb::Variant(ball_)));
  send(wire::encodeRelease({1, 1}));
  ::shutdown(raw_, SHUT_WR);
  EXPECT_EQ(raisedBy([&] { raiseWhenPeerGone(peer); }).number, 462);
  EXPECT_EQ(channel_->exportedCount(), 1u);  // the release is still to be read
}

TEST_F(RawPeerTest, AStreamCutInTheMiddleOfAFrameClosesTheChannel) {
  ASSERT_EQ(::write(raw_, "\x64\0\0\0abc", 7), 7);  // 100 bytes promised, 3 sent
  ::shutdown(raw_, SHUT_WR);
  EXPECT_FALSE(channel_->serveNext());
  EXPECT_FALSE(channel_->isOpen());
  EXPECT_EQ(channel_->peerName(), "raw");
  EXPECT_EQ(raisedBy([&] { automation::call(channel_->peerOffer(), "Echo"); }).number, 462);
}

}  // namespace
}  // namespace automation
