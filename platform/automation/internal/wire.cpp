/*
 * Turns the channel's messages into bytes and back. The encode functions append the type byte and
 * then the fields through a Writer; the decode functions consume a view of the payload front to
 * back through a Reader, in the same order, and finish by requiring that no byte is left. Object
 * references pass through the caller's Handles in both directions. Calls and posts share one
 * layout and one pair of helpers, told apart by the type byte.
 */
#include "platform/automation/internal/wire.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace automation::wire {

namespace {

// Appends a message to bytes the caller owns: a fresh string, or the channel's outbox.
class Writer {
 public:
  // Writing the type on construction puts it ahead of every field; bytes already in the string
  // stay in front of it.
  Writer(std::string& bytes, MessageType type) : bytes_(bytes) { u8(static_cast<uint8_t>(type)); }

  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) { little<2>(v); }
  void u32(uint32_t v) { little<4>(v); }
  // The cast keeps the bits: -1 travels as four bytes of 0xff, and the Reader's i32 casts them
  // back.
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v) { little<8>(v); }

  void string(std::string_view s) {
    // Longer than any frame: the frame check refuses the message.
    u32(static_cast<uint32_t>(std::min<size_t>(s.size(), UINT32_MAX)));
    bytes_.append(s);
  }

  // The tag goes first and tells the reader how many bytes follow: none for Empty, one for a
  // Boolean, two for an Integer, four for a Long, eight for a Double.
  void value(const vb::Variant& v, Handles& handles) {
    using T = vb::Variant::Type;
    switch (v.type()) {
      case T::Empty:
        return tag(Tag::Empty);
      case T::Boolean:
        tag(Tag::Boolean);
        return u8(v.toBool() ? 1 : 0);
      case T::Integer:
        tag(Tag::Integer);
        return u16(static_cast<uint16_t>(v.toInteger()));
      case T::Long:
        tag(Tag::Long);
        return i32(v.toLong());
      case T::Double:
        tag(Tag::Double);
        // The bits are copied rather than the number converted, so infinities, NaN and negative
        // zero arrive as they were.
        return u64(std::bit_cast<uint64_t>(v.toDouble()));
      case T::String:
        tag(Tag::String);
        return string(*v.stringIf());
      case T::Object:
        return object(v.toObject(), handles);
    }
  }

  void values(const Args& args, Handles& handles) {
    u32(static_cast<uint32_t>(args.size()));
    for (const vb::Variant& a : args) value(a, handles);
  }

 private:
  // The bytes of a number go in one append, not one at a time.
  template <size_t N>
  void little(uint64_t v) {
    char bytes[N];
    // The lowest byte goes first whatever the machine's own order: 0x1234 as two bytes gives 0x34,
    // 0x12.
    for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
    bytes_.append(bytes, N);
  }
  void tag(Tag t) { u8(static_cast<uint8_t>(t)); }

  void object(const vb::ObjectRef& o, Handles& handles) {
    // A null reference is a tag alone and takes no handle, so toHandle is only asked about real
    // objects here.
    if (!o) return tag(Tag::Nothing);
    const Handles::Ref ref = handles.toHandle(o);
    tag(ref.tag);
    u32(ref.handle);
  }

  std::string& bytes_;
};

// Reads a payload from the front: each read checks what is left, takes its bytes and shortens
// rest_. The payload is viewed, not copied, so its bytes must outlive the Reader and any view that
// text() returned.
class Reader {
 public:
  Reader(std::string_view payload, MessageType expected, size_t budget = maxDecodedSize)
      : rest_(payload), budget_(budget) {
    // An empty payload or one of another type fails here, before any field is read or any handle
    // looked up.
    if (u8() != static_cast<uint8_t>(expected)) throw Malformed("not a message of the expected type");
  }

  uint8_t u8() { return static_cast<uint8_t>(little<1>("a byte")); }
  uint16_t u16() { return static_cast<uint16_t>(little<2>("a 16-bit number")); }
  uint32_t u32() { return static_cast<uint32_t>(little<4>("a 32-bit number")); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() { return little<8>("a double"); }

  std::string string() { return std::string(text()); }

  // A string's bytes as they lie in the message.
  std::string_view text() {
    const uint32_t n = u32();
    // Checked first because substr would quietly return less: a length of 5 with 3 bytes left must
    // throw, not yield 3 bytes.
    if (n > rest_.size()) throw Malformed("a string of " + std::to_string(n) + " bytes runs past the message's end");
    // Charged while the text is still a view, ahead of the copy that string() or an assignment
    // makes of it.
    charge(n);
    const std::string_view s = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return s;
  }

  // Charges the Variant itself first and a text's bytes in text(), so the String "abc" costs
  // sizeof(vb::Variant) + 3.
  vb::Variant value(Handles& handles) {
    charge(sizeof(vb::Variant));
    const uint8_t t = u8();
    // The byte may be a number that Tag does not name; it then matches no case and reaches the
    // throw after the switch.
    switch (static_cast<Tag>(t)) {
      case Tag::Empty:
        return {};
      case Tag::Boolean: {
        const uint8_t b = u8();
        if (b > 1) throw Malformed("a Boolean of " + std::to_string(b));
        return vb::Variant::boolean(b == 1);
      }
      case Tag::Integer:
        return vb::Variant(static_cast<int16_t>(u16()));
      case Tag::Long:
        return vb::Variant(i32());
      case Tag::Double:
        return vb::Variant(std::bit_cast<double>(u64()));
      case Tag::String:
        return vb::Variant(string());
      case Tag::Nothing:
        return vb::Variant::nothing();
      case Tag::SendersObject:
      case Tag::ReceiversObject: {
        const uint32_t handle = u32();
        // The tag goes along because the two kinds of handle count in different tables: the same
        // number can mean one object under one tag and another under the other.
        return vb::Variant(handles.fromHandle(static_cast<Tag>(t), handle));
      }
    }
    throw Malformed("a value of unknown type " + std::to_string(t));
  }

  Args values(Handles& handles) {
    Args args;
    valuesInto(args, handles);
    return args;
  }

  // The values into args, whose room is used again: its vector's, and a text's where an
  // element held one.
  void valuesInto(Args& args, Handles& handles) {
    const uint32_t n = u32();
    // Every value takes at least one byte: a count beyond that is a lie, not a reservation.
    if (n > rest_.size()) throw Malformed(std::to_string(n) + " values in " + std::to_string(rest_.size()) + " bytes");
    // 300 Empty values in 300 bytes pass the check above and are refused here, before resize makes
    // room for them.
    if (n > maxArguments)
      throw TooLarge(std::to_string(n) + " arguments are more than the " + std::to_string(maxArguments) +
                     " one call may carry");
    // Elements that resize keeps still hold the previous message's values; the loop overwrites
    // every one of them.
    args.resize(n);
    for (vb::Variant& a : args) valueInto(a, handles);
  }

  // Only a String is written into the existing element. Other types, and a payload that has ended,
  // go through value(), which also raises the faults. Both ways charge the same amounts, so a
  // reused call reports the same decoded size as a fresh one.
  void valueInto(vb::Variant& into, Handles& handles) {
    if (rest_.empty() || static_cast<Tag>(rest_[0]) != Tag::String) {
      into = value(handles);
      return;
    }
    charge(sizeof(vb::Variant));
    // The tag was only looked at so far; dropping it leaves text() at the length.
    rest_.remove_prefix(1);
    into.setText(text());
  }

  CallKind kind() {
    const uint8_t k = u8();
    // Relies on PropertySet being the highest CallKind: one added above it would be refused here
    // until this check changes.
    if (k > static_cast<uint8_t>(CallKind::PropertySet)) throw Malformed("a call of unknown kind " + std::to_string(k));
    return static_cast<CallKind>(k);
  }

  void end() const {
    if (!rest_.empty()) throw Malformed(std::to_string(rest_.size()) + " bytes after the message's end");
  }

 private:
  // A number of N bytes, copied as it stands: this machine's order is the wire's.
  template <size_t N>
  uint64_t little(const char* what) {
    static_assert(std::endian::native == std::endian::little, "the channel's numbers are little-endian");
    if (rest_.size() < N) throw Malformed(std::string("the message ends where ") + what + " should be");
    // Starts at zero because only the lowest N bytes are copied over; the rest must stay clear.
    uint64_t v = 0;
    std::memcpy(&v, rest_.data(), N);
    rest_.remove_prefix(N);
    return v;
  }

  // Counts what the message holds once decoded, before it is allocated.
  void charge(size_t bytes) {
    decoded_ += bytes;
    // A total equal to the budget still passes.
    if (decoded_ > budget_)
      throw TooLarge("its values take more than the " + std::to_string(budget_) + " bytes left of the " +
                     std::to_string(maxDecodedSize) + " that the calls being served may hold once decoded");
  }

 public:
  size_t decoded() const { return decoded_; }

 private:
  std::string_view rest_;
  size_t budget_;
  // Bytes charged so far; it only grows, and a failed read does not take its charge back.
  size_t decoded_ = 0;
};

}  // namespace

// Looks at the first byte alone and says nothing of the rest. The range check needs Hello to be
// the lowest type and Flush the highest, with no gap between: 1 to 6 pass, 0 and 7 do not.
std::optional<MessageType> typeOf(std::string_view payload) {
  if (payload.empty()) return std::nullopt;
  const auto t = static_cast<uint8_t>(payload[0]);
  if (t < static_cast<uint8_t>(MessageType::Hello) || t > static_cast<uint8_t>(MessageType::Flush)) return std::nullopt;
  return static_cast<MessageType>(t);
}

// A hello has no id, and a release has a handle where the others have theirs, so neither gets a
// heading. With the size checked as well, the read below cannot run out of bytes.
std::optional<Heading> headingOf(std::string_view payload) {
  const std::optional<MessageType> type = typeOf(payload);
  if (!type || *type == MessageType::Hello || *type == MessageType::Release || payload.size() < headingSize)
    return std::nullopt;
  Reader r(payload, *type);
  return Heading{*type, r.u32()};
}

std::string encodeHello(const Hello& hello, Handles& handles) {
  std::string bytes;
  Writer w(bytes, MessageType::Hello);
  w.string(hello.name);
  w.value(hello.offer, handles);
  return bytes;
}

namespace {

// Room for the call at once, so that the bytes grow in one step: its texts and, at most,
// what the rest takes.
void reserveFor(std::string& out, const OutgoingCall& call) {
  // The fixed part is type, id, handle, name length, kind and count, 18 bytes in all. The longest
  // value is a Double, a tag and 8 bytes; a String needs 5 besides its text, which the loop adds.
  constexpr size_t kHeading = 1 + 4 + 4 + 4 + 1 + 4, kLongestValue = 9;
  // Counts what out already holds, since reserve takes the whole capacity and not an increase.
  size_t size = out.size() + kHeading + call.member.size() + kLongestValue * call.args.size();
  for (const vb::Variant& a : call.args)
    if (const std::string* text = a.stringIf()) size += text->size();
  out.reserve(size);
}

// The fields must go out in the order decodeCallAs reads them; a change to one needs the same
// change in the other.
void appendCallAs(MessageType type, std::string& out, const OutgoingCall& call, Handles& handles) {
  reserveFor(out, call);
  Writer w(out, type);
  w.u32(call.id);
  w.u32(call.handle);
  w.string(call.member);
  w.u8(static_cast<uint8_t>(call.kind));
  w.values(call.args, handles);
}

// Overwrites call field by field as it reads. When a read throws, call is left with a mix of this
// message and the one before, so it may be used only after a normal return.
void decodeCallAs(MessageType type, Call& call, std::string_view payload, Handles& handles, size_t budget) {
  Reader r(payload, type, budget);
  call.id = r.u32();
  call.handle = r.u32();
  // Copies the bytes out of the view, so the name does not depend on the payload afterwards.
  call.member = r.text();
  call.kind = r.kind();
  r.valuesInto(call.args, handles);
  r.end();
  call.decodedSize = r.decoded();
}

}  // namespace

std::string encodeCall(const OutgoingCall& call, Handles& handles) {
  std::string bytes;
  appendCallAs(MessageType::Call, bytes, call, handles);
  return bytes;
}

std::string encodePost(const OutgoingCall& call, Handles& handles) {
  std::string bytes;
  appendPost(bytes, call, handles);
  return bytes;
}

void appendPost(std::string& out, const OutgoingCall& call, Handles& handles) {
  appendCallAs(MessageType::Post, out, call, handles);
}

std::string encodeFlush(uint32_t id) {
  std::string bytes;
  Writer w(bytes, MessageType::Flush);
  w.u32(id);
  return bytes;
}

std::string encodeResult(uint32_t id, const vb::Variant& result, const Args& args, Handles& handles) {
  std::string bytes;
  Writer w(bytes, MessageType::Reply);
  w.u32(id);
  // This byte tells the two forms of a reply apart, 0 for a result and 1 for an error; decodeReply
  // switches on it.
  w.u8(0);
  w.value(result, handles);
  w.values(args, handles);
  return bytes;
}

std::string encodeError(uint32_t id, const vb::Error& error) {
  std::string bytes;
  Writer w(bytes, MessageType::Reply);
  w.u32(id);
  w.u8(1);
  w.i32(error.number());
  w.string(error.description());
  w.string(error.source());
  return bytes;
}

std::string encodeRelease(const Release& release) {
  std::string bytes;
  Writer w(bytes, MessageType::Release);
  w.u32(release.handle);
  w.u32(release.count);
  return bytes;
}

Hello decodeHello(std::string_view payload, Handles& handles) {
  Reader r(payload, MessageType::Hello);
  Hello hello;
  hello.name = r.string();
  hello.offer = r.value(handles);
  r.end();
  return hello;
}

Call decodeCall(std::string_view payload, Handles& handles, size_t budget) {
  Call call;
  decodeCallInto(call, payload, handles, budget);
  return call;
}

Call decodePost(std::string_view payload, Handles& handles, size_t budget) {
  Call call;
  decodePostInto(call, payload, handles, budget);
  return call;
}

void decodeCallInto(Call& call, std::string_view payload, Handles& handles, size_t budget) {
  decodeCallAs(MessageType::Call, call, payload, handles, budget);
}

void decodePostInto(Call& call, std::string_view payload, Handles& handles, size_t budget) {
  decodeCallAs(MessageType::Post, call, payload, handles, budget);
}

// Takes no budget from its caller: each reply is measured against the whole of maxDecodedSize.
Reply decodeReply(std::string_view payload, Handles& handles) {
  Reader r(payload, MessageType::Reply);
  Reply reply;
  reply.id = r.u32();
  switch (r.u8()) {
    case 0:
      reply.result = r.value(handles);
      reply.args = r.values(handles);
      break;
    case 1: {
      const int32_t number = r.i32();
      // Read into a local first: the order in which a constructor's arguments are evaluated is not
      // fixed, and the description must be read before the source.
      std::string description = r.string();
      reply.error = vb::Error(number, std::move(description), r.string());
      break;
    }
    default:
      throw Malformed("a reply that is neither a result nor an error");
  }
  r.end();
  return reply;
}

Release decodeRelease(std::string_view payload) {
  Reader r(payload, MessageType::Release);
  Release release;
  release.handle = r.u32();
  release.count = r.u32();
  r.end();
  return release;
}

uint32_t decodeFlush(std::string_view payload) {
  Reader r(payload, MessageType::Flush);
  const uint32_t id = r.u32();
  r.end();
  return id;
}

}  // namespace automation::wire
