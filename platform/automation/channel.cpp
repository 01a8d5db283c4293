#include "platform/automation/channel.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/automation/apartment.h"
#include "platform/automation/call.h"
#include "platform/automation/internal/frames.h"
#include "platform/automation/internal/process_state.h"
#include "platform/automation/internal/readiness.h"
#include "platform/automation/internal/wire.h"
#include "platform/runtime/scope_exit.h"
#include "platform/runtime/unique_fd.h"

namespace automation {

namespace {

vb::Error automationError(std::string_view what) {
  return vb::Error(vb::err::AutomationError, "Automation error: " + std::string(what), vb::projectName());
}

std::atomic<uint64_t> roundTripCount{0};

// Posted calls gather until this many bytes wait, then go in one write: the peer sees them in
// time to work while this side goes on, and neither side makes a system call per call.
constexpr size_t kPostedBytesAtOnce = size_t{64} * 1024;
// Posted calls handed over ahead of the flush (sendPostedCalls) only when this many bytes wait:
// fewer go with the flush, in the same write, and the peer wakes once.
constexpr size_t kPostedBytesSentAhead = size_t{16} * 1024;
// A write of posted calls takes what the socket takes at once and keeps the rest, so that a
// peer slow to read does not hold this side up; only this many bytes not taken make it wait.
constexpr size_t kPostedBytesKept = size_t{512} * 1024;

std::string tooLong(std::string_view what, size_t size) {
  return std::string(what) + " of " + std::to_string(size) + " bytes is longer than the channel's limit of " +
         std::to_string(wire::maxFrameSize) + " bytes";
}

// The calls waiting for their replies on this thread, on every channel: each holds a part
// of the thread's stack.
thread_local int nestedCalls = 0;
// The channels this thread has posted calls on since it last flushed them all.
thread_local std::vector<std::weak_ptr<Link>> postedOn;
// What the calls being served on this thread hold once decoded (wire::maxDecodedSize).
thread_local size_t servedSize = 0;
// The round of looks at the peers' processes going on on this thread (OneLookAPeer), 0 when
// none is, and the number of rounds begun, which tells each round from those before it.
thread_local uint64_t lookRound = 0;
thread_local uint64_t roundsBegun = 0;

}  // namespace

class Proxy;

// The shared state of one channel. Proxies keep it alive; it keeps the objects it lent out
// alive until the peer releases them or the channel closes.
class Link final : public std::enable_shared_from_this<Link>, private wire::Handles {
 public:
  Link(int fd, std::string peerName, pid_t peerProcess)
      : fd_(fd), reader_(fd, streamWait()), peerName_(std::move(peerName)) {
    if (peerProcess > 0) peerProcess_.emplace(peerProcess);
  }
  ~Link() { close(); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  vb::Variant introduce(const vb::Variant& offer);
  vb::Variant call(uint32_t handle, std::string_view member, CallKind kind, Args& args);
  void getEach(const std::vector<uint32_t>& handles, std::string_view member, std::vector<Args>& argsOfEach,
               const std::function<void(vb::Variant)>& take);
  void post(uint32_t handle, std::string_view member, Args& args);
  // The calls posted so far, as much of them as the socket takes at once.
  void sendPostedSoFar();
  size_t postedBytes() const { return outbox_.size(); }
  void flushPosted();
  // The flush's request, when calls were posted since the last: the id its reply answers.
  std::optional<uint32_t> requestFlush();
  void awaitFlush(uint32_t id);
  void release(uint32_t handle) noexcept;
  bool serveNext();
  void serveArrived();
  bool peerHasEnded();
  void raiseWhenPeerGone() const;
  void close();
  void keepOfferWhileInUse(const vb::ObjectRef& offer);

  bool isOpen() const { return fd_.isOpen(); }
  const std::string& peerName() const { return peerName_; }
  size_t exportedCount() const { return exports_.size(); }
  size_t importedCount() const { return imports_.size(); }

 private:
  enum class Next { Closed, Served, Reply };

  Ref toHandle(const vb::ObjectRef& object) override;
  vb::ObjectRef fromHandle(wire::Tag tag, uint32_t handle) override;

  [[noreturn]] void raiseUnavailable() const;
  bool send(std::string_view payload);
  bool sendPosted();
  vb::Variant exchange(std::string_view message, uint32_t id, Args& args);
  void request(std::string_view message, uint32_t id);
  vb::Variant awaitReply(uint32_t id, Args& args);
  void checkCanCall() const;
  std::string checkedSize(std::string message);
  void appendPost(const wire::OutgoingCall& call);
  void commitMarshalled();
  void discardMarshalled();
  bool awaitPeer();
  bool awaitStream(short events);
  AwaitStream streamWait() {
    return [this](short events) { return awaitStream(events); };
  }
  Next next(Frame& frame);
  void serveCall(const Frame& frame);
  void servePost(const Frame& frame);
  void serveFlush(const Frame& frame);
  void decodeServed(const Frame& frame, bool posted, wire::Call& call);
  void keepRoom(Args& args);
  vb::Variant invokeServed(wire::Call& call);
  vb::ObjectRef exported(uint32_t handle) const;
  void applyRelease(const Frame& frame);
  vb::Variant takeReply(const Frame& frame, Args& args);

  struct Export {
    vb::ObjectRef object;
    uint32_t sent = 0;  // how often the handle went across, less what the peer released
  };
  struct Import {
    std::weak_ptr<Proxy> proxy;
    uint32_t received = 0;  // how often the handle arrived: what the release gives back
  };

  vb::UniqueFd fd_;
  FrameReader reader_;
  std::string peerName_;
  std::optional<WatchedProcess> peerProcess_;
  uint64_t lookedAtIn_ = 0;  // the round of looks (OneLookAPeer) that last looked at the peer's process
  uint32_t nextHandle_ = 1;
  uint32_t nextCallId_ = 1;
  int waiting_ = 0;  // calls of this side waiting for their replies
  std::unordered_map<uint32_t, Export> exports_;
  std::unordered_map<const Object*, uint32_t> exportHandles_;
  std::unordered_map<uint32_t, Import> imports_;
  // Handles written into the message being built; they count as sent once it has gone.
  std::vector<uint32_t> marshalled_;
  // Posted calls: the frames not yet written, and how many went since the last flush.
  std::string outbox_;
  uint32_t posted_ = 0;
  // The calls of this side whose replies have not been taken, each with its reply when it came
  // while another call waited.
  std::unordered_map<uint32_t, std::optional<Frame>> awaited_;
  // Of the peer's posted calls since its last flush, the error of the one that failed.
  std::optional<vb::Error> postedFailure_;
  // What the arguments of the last posted call served leave for the next one's (keepRoom); a
  // post served while another is, finds none.
  Args postedArgsRoom_;
  // The peer's offer, kept while this side holds another object of the peer.
  vb::ObjectRef keptOffer_;
};

class Proxy : public Object {
 public:
  Proxy(std::shared_ptr<Link> link, uint32_t handle) : link_(std::move(link)), handle_(handle) {}
  ~Proxy() override { link_->release(handle_); }

  vb::Variant invoke(std::string_view member, CallKind kind, Args& args) override {
    return link_->call(handle_, member, kind, args);
  }
  void postCall(std::string_view member, Args& args) override { link_->post(handle_, member, args); }

  Link* link() const { return link_.get(); }
  uint32_t handle() const { return handle_; }

 private:
  std::shared_ptr<Link> link_;
  uint32_t handle_;
};

void Link::raiseUnavailable() const {
  vb::raise(vb::err::ServerUnavailable, peerName_.empty() ? "automation peer" : peerName_);
}

// The posted calls waiting in the outbox go first.
bool Link::send(std::string_view payload) {
  if (isOpen() && outbox_.empty() && writeFrame(fd_.get(), payload, streamWait())) return true;
  if (isOpen() && !outbox_.empty()) {
    appendFrame(outbox_, payload);
    if (sendPosted()) return true;
  }
  close();
  return false;
}

bool Link::sendPosted() {
  if (!isOpen() || !writeFrames(fd_.get(), outbox_, streamWait())) {
    close();
    return false;
  }
  outbox_.clear();
  return true;
}

void Link::sendPostedSoFar() {
  if (outbox_.empty()) return;
  if (outbox_.size() >= kPostedBytesKept) {
    sendPosted();
    return;
  }
  const std::optional<size_t> taken = isOpen() ? writeWithoutWaiting(fd_.get(), outbox_) : std::nullopt;
  if (!taken) return close();
  outbox_.erase(0, *taken);
}

void Link::close() {
  if (!isOpen()) return;
  fd_.reset();
  // Released outside the tables: an object's destructor may release proxies of this link.
  auto lent = std::move(exports_);
  const vb::ObjectRef offer = std::exchange(keptOffer_, nullptr);
  exports_.clear();
  exportHandles_.clear();
  marshalled_.clear();
  outbox_.clear();
}

void Link::keepOfferWhileInUse(const vb::ObjectRef& offer) {
  if (isOpen() && imports_.size() > 1) keptOffer_ = offer;
}

Link::Ref Link::toHandle(const vb::ObjectRef& object) {
  if (const auto* proxy = dynamic_cast<const Proxy*>(object.get()); proxy && proxy->link() == this)
    return {wire::Tag::ReceiversObject, proxy->handle()};
  auto [it, added] = exportHandles_.try_emplace(object.get(), nextHandle_);
  if (added) exports_[nextHandle_++] = Export{object, 0};
  marshalled_.push_back(it->second);
  return {wire::Tag::SendersObject, it->second};
}

vb::ObjectRef Link::fromHandle(wire::Tag tag, uint32_t handle) {
  if (tag == wire::Tag::ReceiversObject) {
    const auto it = exports_.find(handle);
    if (it == exports_.end()) throw wire::Malformed("no object of this side has the handle " + std::to_string(handle));
    return it->second.object;
  }
  Import& import = imports_[handle];
  std::shared_ptr<Proxy> proxy = import.proxy.lock();
  if (!proxy) {
    proxy = std::make_shared<Proxy>(shared_from_this(), handle);
    import = Import{proxy, 0};
  }
  ++import.received;
  return proxy;
}

void Link::commitMarshalled() {
  for (uint32_t handle : marshalled_) ++exports_[handle].sent;
  marshalled_.clear();
}

void Link::discardMarshalled() {
  for (uint32_t handle : marshalled_) {
    const auto it = exports_.find(handle);
    if (it == exports_.end() || it->second.sent > 0) continue;
    exportHandles_.erase(it->second.object.get());
    exports_.erase(it);
  }
  marshalled_.clear();
}

vb::Variant Link::introduce(const vb::Variant& offer) {
  if (!send(wire::encodeHello({vb::projectName(), offer}, *this))) raiseUnavailable();
  commitMarshalled();
  Frame frame;
  if (!awaitPeer() || !reader_.next(frame) || frame.oversized() ||
      wire::typeOf(frame.payload) != wire::MessageType::Hello) {
    close();
    raiseUnavailable();
  }
  try {
    wire::Hello hello = wire::decodeHello(frame.payload, *this);
    if (peerName_.empty()) peerName_ = hello.name;
    return hello.offer;
  } catch (const wire::Malformed&) {
    close();
    raiseUnavailable();
  }
}

void Link::checkCanCall() const {
  if (!isOpen()) raiseUnavailable();
  if (nestedCalls >= maxNestedCalls) vb::raise(vb::err::OutOfStackSpace);
}

std::string Link::checkedSize(std::string message) {
  if (message.size() > wire::maxFrameSize) {
    discardMarshalled();
    throw automationError(tooLong("a call", message.size()));
  }
  return message;
}

vb::Variant Link::call(uint32_t handle, std::string_view member, CallKind kind, Args& args) {
  const std::shared_ptr<Link> keep = shared_from_this();
  flushPosted();
  checkCanCall();
  const uint32_t id = nextCallId_++;
  const std::string message = checkedSize(wire::encodeCall({id, handle, member, kind, args}, *this));
  return exchange(message, id, args);
}

// The post goes into the outbox as a frame built in place, so that its texts are copied once,
// from the arguments into the bytes that are written. A post that cannot go is taken out again.
void Link::appendPost(const wire::OutgoingCall& call) {
  const size_t begin = beginFrame(outbox_);
  const auto takeOut = [&] {
    outbox_.resize(begin);
    discardMarshalled();
  };
  try {
    wire::appendPost(outbox_, call, *this);
  } catch (...) {
    takeOut();
    throw;
  }
  if (const size_t size = endFrame(outbox_, begin); size > wire::maxFrameSize) {
    takeOut();
    throw automationError(tooLong("a call", size));
  }
}

// What call raises at once, post raises at once.
void Link::post(uint32_t handle, std::string_view member, Args& args) {
  const std::shared_ptr<Link> keep = shared_from_this();
  checkCanCall();
  appendPost({nextCallId_++, handle, member, CallKind::Method, args});
  commitMarshalled();
  if (posted_++ == 0) postedOn.push_back(weak_from_this());
  if (outbox_.size() >= kPostedBytesAtOnce) sendPostedSoFar();  // a peer gone shows at the flush
}

namespace {

// What fails in a flush is a posted call's failure.
template <class FlushStep>
void raisingAsPosted(FlushStep&& step) {
  try {
    step();
  } catch (vb::Error& e) {
    if (e.source().empty()) e.setSource(vb::projectName());
    throw PostedCallFailed{std::move(e)};
  }
}

}  // namespace

std::optional<uint32_t> Link::requestFlush() {
  if (posted_ == 0) return std::nullopt;
  // Calls served while the flush waits do not flush again.
  posted_ = 0;
  const uint32_t id = nextCallId_++;
  raisingAsPosted([&] { request(wire::encodeFlush(id), id); });
  return id;
}

void Link::awaitFlush(uint32_t id) {
  Args none;
  raisingAsPosted([&] { awaitReply(id, none); });
}

void Link::flushPosted() {
  if (posted_ == 0) return;
  const std::shared_ptr<Link> keep = shared_from_this();
  ++nestedCalls;
  const vb::ScopeExit nested([] { --nestedCalls; });
  if (const std::optional<uint32_t> flush = requestFlush()) awaitFlush(*flush);
}

// handles[i].member(argsOfEach[i]), the requests kept kRequestsAhead ahead of the replies: the
// peer works on the next while this side takes in the last, and the requests not yet read fit
// in the stream, so that neither side waits to write while the other does too.
void Link::getEach(const std::vector<uint32_t>& handles, std::string_view member, std::vector<Args>& argsOfEach,
                   const std::function<void(vb::Variant)>& take) {
  constexpr size_t kRequestsAhead = 64;
  const std::shared_ptr<Link> keep = shared_from_this();
  // The flush of what was posted goes first, and the reads behind it at once: they change
  // nothing, whatever it finds. A posted call's failure is raised before anything else.
  const std::optional<uint32_t> flush = requestFlush();
  std::vector<uint32_t> ids;
  ids.reserve(handles.size());
  // After an error the replies still to come answer no call that waits, and are dropped.
  const vb::ScopeExit forgotten([&] {
    for (const uint32_t id : ids) awaited_.erase(id);
  });
  const auto requestNext = [&] {
    const size_t i = ids.size();
    ids.push_back(nextCallId_++);
    const wire::OutgoingCall read{ids.back(), handles[i], member, CallKind::PropertyGet, argsOfEach[i]};
    request(checkedSize(wire::encodeCall(read, *this)), ids.back());
  };
  try {
    checkCanCall();
    while (ids.size() < std::min(handles.size(), kRequestsAhead)) requestNext();
  } catch (...) {
    if (flush) awaitFlush(*flush);
    throw;
  }
  ++nestedCalls;
  const vb::ScopeExit nested([] { --nestedCalls; });
  if (flush) awaitFlush(*flush);
  for (size_t i = 0; i < argsOfEach.size(); ++i) {
    vb::Variant result = awaitReply(ids[i], argsOfEach[i]);
    if (ids.size() < handles.size()) requestNext();
    take(std::move(result));
  }
}

// Sends the call or flush and serves what arrives until its reply has come.
vb::Variant Link::exchange(std::string_view message, uint32_t id, Args& args) {
  ++nestedCalls;
  const vb::ScopeExit nested([] { --nestedCalls; });
  request(message, id);
  return awaitReply(id, args);
}

void Link::request(std::string_view message, uint32_t id) {
  if (!send(message)) raiseUnavailable();
  ++roundTripCount;
  commitMarshalled();
  awaited_.emplace(id, std::nullopt);
}

// Serves what arrives until the reply to call id has come. Replies come in the order of the
// calls they answer, except when the peer, while it serves one, serves another that arrived
// meanwhile (a call it served for this side, or the next request of getEach): the reply to
// a call that waits behind this one is kept for it. A reply to no call that waits is dropped.
vb::Variant Link::awaitReply(uint32_t id, Args& args) {
  const vb::ScopeExit taken([this, id] { awaited_.erase(id); });
  ++waiting_;
  const vb::ScopeExit done([this] { --waiting_; });
  // One frame for all that arrives meanwhile: each reuses the room of the last.
  Frame frame;
  for (;;) {
    if (std::optional<Frame>& reply = awaited_.at(id)) return takeReply(*reply, args);
    if (!awaitPeer()) close();
    const Next got = next(frame);
    if (got == Next::Closed) raiseUnavailable();
    if (got != Next::Reply) continue;
    const std::optional<wire::Heading> heading = wire::headingOf(frame.payload);
    const auto waiting = heading ? awaited_.find(heading->id) : awaited_.end();
    if (waiting != awaited_.end()) waiting->second = std::move(frame);
  }
}

vb::Variant Link::takeReply(const Frame& frame, Args& args) {
  if (frame.oversized()) throw automationError(tooLong("the reply", frame.size));
  wire::Reply reply;
  try {
    reply = wire::decodeReply(frame.payload, *this);
  } catch (const wire::TooLarge& e) {
    throw automationError(std::string("the reply is too large: ") + e.what());
  } catch (const wire::Malformed& e) {
    throw automationError(std::string("unreadable reply: ") + e.what());
  }
  if (reply.error) throw *reply.error;
  if (reply.args.size() != args.size())
    throw automationError("the reply gives back " + std::to_string(reply.args.size()) + " arguments for " +
                          std::to_string(args.size()));
  for (size_t i = 0; i < args.size(); ++i) args[i] = std::move(reply.args[i]);
  return std::move(reply.result);
}

bool Link::serveNext() {
  const std::shared_ptr<Link> keep = shared_from_this();
  Frame frame;
  return next(frame) != Next::Closed;
}

void Link::serveArrived() {
  const std::shared_ptr<Link> keep = shared_from_this();
  Frame frame;
  // A link with a call waiting reads for it; what arrives meanwhile is served there.
  while (isOpen() && waiting_ == 0) {
    pollfd p{fd_.get(), POLLIN, 0};
    if (!reader_.holdsBytes() && poll(&p, 1, 0) <= 0) return;
    next(frame);
  }
}

bool Link::peerHasEnded() {
  const std::shared_ptr<Link> keep = shared_from_this();
  serveArrived();
  const bool lookedAtThisRound = lookRound != 0 && lookedAtIn_ == lookRound;
  if (isOpen() && peerProcess_ && !lookedAtThisRound) {
    if (peerProcess_->isEnding()) close();
    lookedAtIn_ = lookRound;
  }
  return !isOpen();
}

void Link::raiseWhenPeerGone() const {
  pollfd p{fd_.get(), POLLRDHUP, 0};
  const bool hungUp = !isOpen() || (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0);
  if (hungUp || (peerProcess_ && peerProcess_->isEnding())) raiseUnavailable();
}

// Waits until the peer's next message begins to arrive; false when the pending-call policy
// cuts the peer off first. The silence counts from the start of this wait: every message,
// a call served meanwhile as well as a reply, shows that the peer is there.
bool Link::awaitPeer() {
  const PendingCallPolicy& policy = Apartment::current().pendingCallPolicy();
  if (policy.cutOffAll && *policy.cutOffAll != 0) return false;
  if (!policy.decide || !isOpen() || reader_.holdsBytes() || readySoon(fd_.get(), POLLIN)) return true;
  return awaitStream(POLLIN);
}

// Waits until the stream is ready for events: for the peer's next message, for the rest of
// one, or for room to write into when the peer does not read. The pending-call policy is
// asked as the silence goes on; false when it cuts the peer off.
bool Link::awaitStream(short events) {
  using namespace std::chrono;
  if (!isOpen()) return false;
  const PendingCallPolicy& policy = Apartment::current().pendingCallPolicy();
  if (policy.cutOffAll && *policy.cutOffAll != 0) return false;
  if (!policy.decide) {
    waitUntilReady(fd_.get(), events);
    return true;
  }
  const auto start = steady_clock::now();
  auto silent = [&] { return duration_cast<milliseconds>(steady_clock::now() - start); };
  milliseconds nextQuestion = policy.askEvery;
  for (;;) {
    pollfd p{fd_.get(), events, 0};
    const auto timeout = std::max<milliseconds::rep>(0, (nextQuestion - silent()).count());
    const int ready = poll(&p, 1, static_cast<int>(std::min<milliseconds::rep>(timeout, INT32_MAX)));
    const bool interrupted = ready < 0 && errno == EINTR;
    if (ready > 0 || (ready < 0 && !interrupted)) return true;  // the read tells what came
    if (!interrupted && silent() < nextQuestion) continue;
    if (policy.decide({peerName_, silent(), interrupted}) == PendingAnswer::CutOff) return false;
    if (!interrupted) nextQuestion = silent() + policy.askEvery;
  }
}

// Reads the peer's next message and handles it, unless it is a reply, which goes to the
// call waiting for it. Messages that name no call to answer are dropped.
Link::Next Link::next(Frame& frame) {
  if (!isOpen()) return Next::Closed;
  if (!reader_.next(frame)) {
    close();
    return Next::Closed;
  }
  const std::optional<wire::MessageType> type = wire::typeOf(frame.payload);
  if (type == wire::MessageType::Reply) return Next::Reply;
  if (type == wire::MessageType::Call) serveCall(frame);
  if (type == wire::MessageType::Post) servePost(frame);
  if (type == wire::MessageType::Flush) serveFlush(frame);
  if (type == wire::MessageType::Release) applyRelease(frame);
  return Next::Served;
}

void Link::serveCall(const Frame& frame) {
  const std::optional<wire::Heading> heading = wire::headingOf(frame.payload);
  if (!heading) return;
  ++roundTripCount;
  // The call's arguments live until the reply has gone: the reply may name them.
  wire::Call call;
  vb::Variant result;
  std::string reply;
  try {
    decodeServed(frame, false, call);
    result = invokeServed(call);
    if (!isOpen()) return;  // the member closed the channel: nobody to answer
    reply = wire::encodeResult(heading->id, result, call.args, *this);
    if (reply.size() > wire::maxFrameSize) {
      discardMarshalled();
      throw automationError(tooLong("the reply", reply.size()));
    }
  } catch (const vb::Error& e) {
    reply = wire::encodeError(heading->id, e);
  } catch (const std::exception& e) {
    discardMarshalled();
    reply = wire::encodeError(heading->id, automationError(e.what()));
  }
  if (send(reply)) commitMarshalled();
}

// A posted call is served as a call is, without the reply: its error waits for the flush, and
// the posted calls after it are dropped (decoded all the same, so that the objects they
// carry are released).
void Link::servePost(const Frame& frame) {
  wire::Call call;
  call.args.swap(postedArgsRoom_);
  const vb::ScopeExit roomKept([&] { keepRoom(call.args); });
  try {
    decodeServed(frame, true, call);
    if (postedFailure_) return;
    invokeServed(call);
  } catch (const vb::Error& e) {
    if (!postedFailure_) postedFailure_ = e;
  } catch (const std::exception& e) {
    if (!postedFailure_) postedFailure_ = automationError(e.what());
  }
}

void Link::serveFlush(const Frame& frame) {
  const std::optional<wire::Heading> heading = wire::headingOf(frame.payload);
  if (!heading) return;
  ++roundTripCount;
  std::optional<vb::Error> failure = std::exchange(postedFailure_, std::nullopt);
  try {
    wire::decodeFlush(frame.payload);
  } catch (const wire::Malformed& e) {
    failure = automationError(std::string("unreadable flush: ") + e.what());
  }
  send(failure ? wire::encodeError(heading->id, *failure) : wire::encodeResult(heading->id, {}, {}, *this));
}

// A served post's arguments, done with, become the room of the next one's: the vector, and the
// texts, which the next post's texts are decoded into. Everything else they hold goes now.
void Link::keepRoom(Args& args) {
  for (vb::Variant& a : args)
    if (!a.stringIf()) a = {};
  args.swap(postedArgsRoom_);
}

void Link::decodeServed(const Frame& frame, bool posted, wire::Call& call) {
  if (frame.oversized()) throw automationError(tooLong("the call", frame.size));
  const size_t budget = wire::maxDecodedSize - servedSize;
  try {
    if (posted)
      wire::decodePostInto(call, frame.payload, *this, budget);
    else
      wire::decodeCallInto(call, frame.payload, *this, budget);
  } catch (const wire::TooLarge& e) {
    throw automationError(std::string("the call is too large: ") + e.what());
  } catch (const wire::Malformed& e) {
    throw automationError(std::string("unreadable call: ") + e.what());
  }
}

// The call's decoded size counts against the budget of the calls served until it returns.
vb::Variant Link::invokeServed(wire::Call& call) {
  servedSize += call.decodedSize;
  const vb::ScopeExit held([size = call.decodedSize] { servedSize -= size; });
  return exported(call.handle)->invoke(call.member, call.kind, call.args);
}

vb::ObjectRef Link::exported(uint32_t handle) const {
  const auto target = exports_.find(handle);
  if (target == exports_.end())
    throw automationError("no object has the handle " + std::to_string(handle) + " (released, or never lent)");
  return target->second.object;
}

void Link::applyRelease(const Frame& frame) {
  wire::Release release;
  try {
    release = wire::decodeRelease(frame.payload);
  } catch (const wire::Malformed&) {
    return;
  }
  const auto it = exports_.find(release.handle);
  if (it == exports_.end()) return;
  Export& e = it->second;
  e.sent -= std::min(e.sent, release.count);
  if (e.sent > 0) return;
  const vb::ObjectRef released = std::move(e.object);
  exportHandles_.erase(released.get());
  exports_.erase(it);
}

// The proxy that releases holds the link until this returns; the kept offer, released with
// the last other object, releases its own handle in turn.
void Link::release(uint32_t handle) noexcept {
  const auto it = imports_.find(handle);
  if (it == imports_.end()) return;
  const uint32_t count = it->second.received;
  imports_.erase(it);
  try {
    if (isOpen()) send(wire::encodeRelease({handle, count}));
  } catch (...) {
    // Out of memory while saying goodbye: the peer keeps the object until the channel closes.
  }
  if (keptOffer_ && imports_.size() <= 1) keptOffer_.reset();
}

Channel::Channel(int fd, const vb::Variant& offer, std::string peerName, pid_t peerProcess)
    : link_(std::make_shared<Link>(fd, std::move(peerName), peerProcess)), peerOffer_(link_->introduce(offer)) {
  Apartment::current().enter(link_);
}

void serveArrivedMessages() {
  for (const std::shared_ptr<Link>& link : Apartment::current().links()) link->serveArrived();
}

namespace {

// The proxies' handles when every object is a proxy of one channel's peer.
std::optional<std::pair<Link*, std::vector<uint32_t>>> proxiesOfOnePeer(const std::vector<vb::Variant>& objects) {
  std::pair<Link*, std::vector<uint32_t>> found{nullptr, {}};
  for (const vb::Variant& object : objects) {
    const auto* proxy = object.isObject() ? dynamic_cast<const Proxy*>(object.toObject().get()) : nullptr;
    if (!proxy || (found.first && proxy->link() != found.first)) return std::nullopt;
    found.first = proxy->link();
    found.second.push_back(proxy->handle());
  }
  if (!found.first) return std::nullopt;
  return found;
}

void readEach(const std::vector<vb::Variant>& objects, std::string_view member, std::vector<Args> argsOfEach,
              const std::function<void(vb::Variant)>& take) {
  if (const auto proxies = proxiesOfOnePeer(objects)) {
    try {
      proxies->first->getEach(proxies->second, member, argsOfEach, take);
      return;
    } catch (vb::Error& e) {
      // As a call through automation::get gives it.
      if (e.source().empty()) e.setSource(vb::projectName());
      throw;
    }
  }
  for (size_t i = 0; i < objects.size(); ++i) take(get(objects[i], member, std::move(argsOfEach[i])));
}

std::vector<vb::Variant> readEach(const std::vector<vb::Variant>& objects, std::string_view member,
                                  std::vector<Args> argsOfEach) {
  std::vector<vb::Variant> results;
  results.reserve(objects.size());
  readEach(objects, member, std::move(argsOfEach), [&](vb::Variant result) { results.push_back(std::move(result)); });
  return results;
}

}  // namespace

std::vector<vb::Variant> getEach(const vb::Variant& object, std::string_view member, std::vector<Args> argsOfEach) {
  const std::vector<vb::Variant> objects(argsOfEach.size(), object);
  return readEach(objects, member, std::move(argsOfEach));
}

void getEach(const vb::Variant& object, std::string_view member, std::vector<Args> argsOfEach,
             const std::function<void(vb::Variant)>& take) {
  const std::vector<vb::Variant> objects(argsOfEach.size(), object);
  readEach(objects, member, std::move(argsOfEach), take);
}

std::vector<vb::Variant> getOfEach(const std::vector<vb::Variant>& objects, std::string_view member, const Args& args) {
  return readEach(objects, member, std::vector<Args>(objects.size(), args));
}

std::vector<vb::Variant> getEachOf(const std::vector<vb::Variant>& objects, std::string_view member,
                                   std::vector<Args> argsOfEach) {
  return readEach(objects, member, std::move(argsOfEach));
}

OneLookAPeer::OneLookAPeer() : outer_(lookRound) { lookRound = ++roundsBegun; }

OneLookAPeer::~OneLookAPeer() { lookRound = outer_; }

bool isCutOff(const vb::Variant& object) {
  if (!object.isObject()) return false;
  const auto* proxy = dynamic_cast<const Proxy*>(object.toObject().get());
  return proxy && proxy->link()->peerHasEnded();
}

void raiseWhenPeerGone(const vb::Variant& object) {
  if (!object.isObject()) return;
  const auto* proxy = dynamic_cast<const Proxy*>(object.toObject().get());
  if (proxy) proxy->link()->raiseWhenPeerGone();
}

const std::string& Channel::peerName() const { return link_->peerName(); }
bool Channel::isOpen() const { return link_->isOpen(); }
bool Channel::serveNext() { return link_->serveNext(); }

void Channel::serve() {
  while (serveNext()) {}
}

void Channel::close() { link_->close(); }
void Channel::keepOfferWhileInUse() {
  if (peerOffer_.isObject() && !peerOffer_.isNothing()) link_->keepOfferWhileInUse(peerOffer_.toObject());
}
size_t Channel::exportedCount() const { return link_->exportedCount(); }
size_t Channel::importedCount() const { return link_->importedCount(); }

void flushPostedCalls() {
  while (!postedOn.empty()) {
    const std::shared_ptr<Link> link = postedOn.back().lock();
    postedOn.pop_back();
    if (link) link->flushPosted();
  }
}

void sendPostedCalls() {
  for (const std::weak_ptr<Link>& posted : postedOn)
    if (const std::shared_ptr<Link> link = posted.lock(); link && link->postedBytes() >= kPostedBytesSentAhead)
      link->sendPostedSoFar();
}

uint64_t roundTrips() { return roundTripCount; }

}  // namespace automation
