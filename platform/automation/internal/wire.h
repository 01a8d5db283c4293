#pragma once
// The messages of the channel between two processes, as bytes. Every number is little-endian.
//
//   hello    type 1, name (string), offer (value)             each side's first message
//   call     type 2, id (u32), handle (u32), member (string), kind (u8), count (u32), values
//   reply    type 3, id (u32), 0, result (value), count (u32), values    every argument back
//            type 3, id (u32), 1, number (i32), description (string), source (string)
//   release  type 4, handle (u32), count (u32)
//   post     type 5, as a call: answered by no reply; its error waits for the next flush
//   flush    type 6, id (u32): answered by a reply, the error of the first posted call since
//            the last flush that failed, or Empty
//
// A string is a u32 length and its bytes. A value is a tag byte and its data; an object
// travels as a handle in the table of the side that owns it: the sender's own objects as
// "sender's object", objects of the receiver that the sender passes back as "receiver's object".

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/automation/object.h"
#include "platform/runtime/error.h"

namespace automation::wire {

// The longest payload either side sends or accepts.
constexpr uint32_t maxFrameSize = 16u << 20;
// What a message may hold once decoded: the values of a call's arguments or of a reply's
// given-back arguments, and the bytes of everything it holds (its strings, and each value
// as the program keeps it). A value takes one byte on the wire and dozens once decoded, so a
// full frame of them would take the receiver hundreds of megabytes. The decoded size is a
// budget that the calls being served on one thread share, nested ones included.
constexpr uint32_t maxArguments = 256;
constexpr size_t maxDecodedSize = 48u << 20;

enum class MessageType : uint8_t { Hello = 1, Call = 2, Reply = 3, Release = 4, Post = 5, Flush = 6 };

enum class Tag : uint8_t { Empty, Boolean, Integer, Long, Double, String, Nothing, SendersObject, ReceiversObject };

// A message that cannot be read; what() names the fault.
class Malformed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A message that is readable but holds more than a receiver takes (maxArguments,
// maxDecodedSize); found before anything of that size is allocated. what() says what.
class TooLarge : public Malformed {
 public:
  using Malformed::Malformed;
};

// Turns object references into handles and back: the channel's handle tables.
class Handles {
 public:
  struct Ref {
    Tag tag;
    uint32_t handle;
  };
  virtual Ref toHandle(const vb::ObjectRef& object) = 0;
  // Raises Malformed for a handle the tables do not know.
  virtual vb::ObjectRef fromHandle(Tag tag, uint32_t handle) = 0;

 protected:
  ~Handles() = default;
};

struct Hello {
  std::string name;
  vb::Variant offer;
};

struct Call {
  uint32_t id = 0;
  uint32_t handle = 0;
  std::string member;
  CallKind kind = CallKind::Method;
  Args args;
  size_t decodedSize = 0;  // what the decoded call holds, as counted against its budget
};

// A call as its sender holds it, to be encoded: the member's name and the arguments stay the
// caller's, and each text is copied once, from its value into the message.
struct OutgoingCall {
  uint32_t id = 0;
  uint32_t handle = 0;
  std::string_view member;
  CallKind kind = CallKind::Method;
  const Args& args;
};

struct Reply {
  uint32_t id = 0;
  std::optional<vb::Error> error;
  vb::Variant result;
  Args args;
};

struct Release {
  uint32_t handle = 0;
  uint32_t count = 0;
};

// The type and id of a call, post, flush or reply, read from the first bytes of its payload: enough to
// answer a message whose remainder cannot be read.
struct Heading {
  MessageType type;
  uint32_t id;
};
constexpr size_t headingSize = 5;
std::optional<Heading> headingOf(std::string_view payload);

std::optional<MessageType> typeOf(std::string_view payload);

std::string encodeHello(const Hello& hello, Handles& handles);
std::string encodeCall(const OutgoingCall& call, Handles& handles);
std::string encodePost(const OutgoingCall& call, Handles& handles);
// The post's payload appended to out as it is: the channel builds its frames of posted calls in
// the buffer they are written from.
void appendPost(std::string& out, const OutgoingCall& call, Handles& handles);
std::string encodeFlush(uint32_t id);
std::string encodeResult(uint32_t id, const vb::Variant& result, const Args& args, Handles& handles);
std::string encodeError(uint32_t id, const vb::Error& error);
std::string encodeRelease(const Release& release);

// Each raises Malformed for a payload that is not a whole message of its type, TooLarge for
// one beyond the limits above.
Hello decodeHello(std::string_view payload, Handles& handles);
Call decodeCall(std::string_view payload, Handles& handles, size_t budget = maxDecodedSize);
Call decodePost(std::string_view payload, Handles& handles, size_t budget = maxDecodedSize);
// The same into call, whose room is used again: the vector of its arguments, and the text of an
// argument that held one before. A peer serves thousands of posted calls one after the other.
void decodeCallInto(Call& call, std::string_view payload, Handles& handles, size_t budget = maxDecodedSize);
void decodePostInto(Call& call, std::string_view payload, Handles& handles, size_t budget = maxDecodedSize);
Reply decodeReply(std::string_view payload, Handles& handles);
Release decodeRelease(std::string_view payload);
uint32_t decodeFlush(std::string_view payload);  // the flush's id

}  // namespace automation::wire
