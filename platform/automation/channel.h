#pragma once
// The channel between this process and one other, its creator or a server it started: each
// side calls the other's objects as if they were its own. An object of this side that goes
// across is entered in this side's handle table until the peer releases it; an object of the
// peer arrives as a proxy whose calls travel across and which releases the handle when its
// last reference goes; an object passed back to the side it came from arrives as itself.
//
// Everything runs on the caller's one thread: while a call waits for its reply, the calls the
// peer makes meanwhile are served, nested in both directions up to maxNestedCalls calls
// waiting on one thread; a call beyond that fails with 28 "Out of stack space" before it
// goes across, and both sides go on. A peer that closes or dies makes the waiting call and
// every later one fail at once with 462, its source naming the peer; so does a peer that the
// pending-call policy (pending_call.h) cuts off. A message that cannot be read, or that
// holds more than the limits of wire.h, is an error for its call, never a crash.
//
// Calls are request and reply, with one exception: a posted call (Object::postCall) goes into
// the stream and this side goes on without waiting. A caller that makes thousands of small
// calls whose results it does not need (the add-in inserting a module's headers) would
// otherwise wait a round trip for each, and the wait, not the work, would be most of its time.
// Posted calls keep the meaning of calls made one by one:
//   - they are done by the peer in the order they were made, before any later message of this
//     side; several go across in one write, which takes what the socket takes at once and
//     keeps the rest for the next (it waits only once half a megabyte is kept), so that a peer
//     slow to read does not hold this side up;
//   - a posted call that fails makes the peer drop the posted calls after it; its error comes
//     back at the next flush, which every ordinary call on the channel does first, and which
//     the caller does itself at the end of what it posted (flushPostedCalls);
//   - the error then raised is PostedCallFailed, not a vb::Error, so that it passes through the
//     error handlers of whatever procedure happened to flush and reaches the procedure that
//     posted, which raises the error carried as its own, where the call made one by one would
//     have raised it. So the caller must post only what fails alone for reasons it cannot
//     check first (a peer that has gone: 462 for the posted call and every later one).
// A posted call that calls back into this side is served once this side waits again.
//
// Reads can go together as well (getEach below): the requests go ahead of the replies, so that
// the peer works on the next while this side takes in the last reply; never more than a few
// dozen ahead, so that the requests not yet read fit in the stream and neither side waits to
// write while the other does too, however many reads there are. A reply that
// comes before its turn waits for it: the peer that serves a read may serve the next request
// while it waits itself (for a call back into this side), and then answers them last first.
//
// The descriptor is one end of a connected stream socket (socketpair); the channel listens on
// nothing.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/object.h"
#include "platform/runtime/variant.h"

namespace automation {

// COM programs never nest deeply; a peer that keeps answering calls with calls back would
// otherwise run this thread out of stack.
constexpr int maxNestedCalls = 200;

class Link;

// The error of a posted call, raised by the flush that found it. Deliberately no vb::Error (see
// above): the procedure that posted catches it and raises error.
struct PostedCallFailed {
  vb::Error error;
};

class Channel {
 public:
  // Takes over fd, introduces this side (its project name and the object it offers, possibly
  // Nothing) and waits for the peer's introduction. Errors name the peer as peerName, or, when
  // that is empty, by the name the peer gives itself. Raises 462 when the peer has gone first.
  // peerProcess, when known (a server this side started), tells an ended peer at once.
  Channel(int fd, const vb::Variant& offer, std::string peerName = {}, pid_t peerProcess = 0);

  // What the peer offered at the start (a server's class factory, a creator's display).
  const vb::Variant& peerOffer() const { return peerOffer_; }
  const std::string& peerName() const;
  bool isOpen() const;

  // Waits for the peer's next message and handles it; false once the channel has closed.
  bool serveNext();
  // Serves until the channel closes.
  void serve();
  // Closes this side: the peer's calls fail from now on, and the peer sees the channel close.
  // The objects this side had lent out are released.
  void close();
  // Keeps the peer's offer, also once this Channel has gone, for as long as this side holds
  // another object of the peer (none held now: nothing is kept); with the last of them, or
  // when the channel closes, it is released. A server's class factory stays to be asked again
  // for as long as the server runs, and does not keep it running.
  void keepOfferWhileInUse();

  // The sizes of the handle tables: objects of this side the peer holds, and objects of the
  // peer this side holds.
  size_t exportedCount() const;
  size_t importedCount() const;

 private:
  std::shared_ptr<Link> link_;
  vb::Variant peerOffer_;
};

// Whether the object lives behind a channel that has closed or whose peer's program is
// ending, so that every call on it fails with 462. Objects of this process never are. Serves
// what has arrived on that channel and looks at the peer's process, without waiting and
// without a call across.
bool isCutOff(const vb::Variant& object);

// While one lives on a thread, isCutOff looks at each peer's process once: the objects of one
// program asked about in one step share one look. A peer found ending is cut off at once; one
// found running is looked at again in the next round.
class OneLookAPeer {
 public:
  OneLookAPeer();
  ~OneLookAPeer();
  OneLookAPeer(const OneLookAPeer&) = delete;
  OneLookAPeer& operator=(const OneLookAPeer&) = delete;

 private:
  uint64_t outer_;  // the round going on when this one began, again once it ends
};

// Raises 462, as a call on the object would, when its peer has closed its end of the channel
// or its program is ending. Looks without reading or serving anything, so that it may be
// asked in the middle of any work: a long one of this side, done on what it read already,
// stops soon once the peer it works for has gone. Objects of this process never raise.
void raiseWhenPeerGone(const vb::Variant& object);

// Handles, on every channel of this process, the messages that have already arrived, without
// waiting for more: the releases a peer sent after its last reply, and a peer's close. A
// program with a loop of its own (the IDE's command loop) calls this between its steps, so
// that objects the peers let go of are freed and a server whose objects are all released
// sees its channel close. Meant for the thread that uses the channels.
void serveArrivedMessages();

// Reads of one property whose results the caller wants in order: object.member(args) for
// each element of argsOfEach (getEach), of each object with the same arguments (getOfEach),
// or of each object with its own (getEachOf: objects[i].member(argsOfEach[i])). Objects of one peer get the requests
// ahead of the replies, and the first error raises once the results before it have come; other objects are read one
// after the other, up to the first error. The peer may have read what follows a failing read: meant for reads that
// change nothing.
std::vector<vb::Variant> getEach(const vb::Variant& object, std::string_view member, std::vector<Args> argsOfEach);
// getEach with each result handed to take as it comes, in order: this side takes in one while
// the peer makes the next. An error take raises ends the reads.
void getEach(const vb::Variant& object, std::string_view member, std::vector<Args> argsOfEach,
             const std::function<void(vb::Variant)>& take);
std::vector<vb::Variant> getOfEach(const std::vector<vb::Variant>& objects, std::string_view member,
                                   const Args& args = {});
std::vector<vb::Variant> getEachOf(const std::vector<vb::Variant>& objects, std::string_view member,
                                   std::vector<Args> argsOfEach);

// Waits until the peers have done the calls posted on every channel of this thread. Raises
// PostedCallFailed for the first that failed; the posted calls are then all answered.
void flushPostedCalls();
// Hands the peers the calls posted so far on every channel of this thread, as much as their
// sockets take at once, without waiting: a peer does them while this side goes on with what
// needs none of their answers. A few are left for the flush, which still waits for them all.
void sendPostedCalls();

// The round trips of this process on all its channels so far: the calls it made and the calls
// it answered, each one request and its reply. A posted call is none; the flush that answers
// for the posted calls is one.
uint64_t roundTrips();

}  // namespace automation
