#include "platform/automation/internal/wire.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace automation::wire {

namespace {

class Writer {
 public:
  explicit Writer(MessageType type) { u8(static_cast<uint8_t>(type)); }

  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) { little(v, 2); }
  void u32(uint32_t v) { little(v, 4); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u64(uint64_t v) { little(v, 8); }

  void string(std::string_view s) {
    // Longer than any frame: the frame check refuses the message.
    u32(static_cast<uint32_t>(std::min<size_t>(s.size(), UINT32_MAX)));
    bytes_.append(s);
  }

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
        return u64(std::bit_cast<uint64_t>(v.toDouble()));
      case T::String:
        tag(Tag::String);
        return string(v.toString());
      case T::Object:
        return object(v.toObject(), handles);
    }
  }

  void values(const Args& args, Handles& handles) {
    u32(static_cast<uint32_t>(args.size()));
    for (const vb::Variant& a : args) value(a, handles);
  }

  std::string take() { return std::move(bytes_); }

 private:
  void little(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
  }
  void tag(Tag t) { u8(static_cast<uint8_t>(t)); }

  void object(const vb::ObjectRef& o, Handles& handles) {
    if (!o) return tag(Tag::Nothing);
    const Handles::Ref ref = handles.toHandle(o);
    tag(ref.tag);
    u32(ref.handle);
  }

  std::string bytes_;
};

class Reader {
 public:
  Reader(std::string_view payload, MessageType expected, size_t budget = maxDecodedSize)
      : rest_(payload), budget_(budget) {
    if (u8() != static_cast<uint8_t>(expected)) throw Malformed("not a message of the expected type");
  }

  uint8_t u8() { return static_cast<uint8_t>(little(1, "a byte")); }
  uint16_t u16() { return static_cast<uint16_t>(little(2, "a 16-bit number")); }
  uint32_t u32() { return static_cast<uint32_t>(little(4, "a 32-bit number")); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint64_t u64() { return little(8, "a double"); }

  std::string string() {
    const uint32_t n = u32();
    if (n > rest_.size()) throw Malformed("a string of " + std::to_string(n) + " bytes runs past the message's end");
    charge(n);
    std::string s(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return s;
  }

  vb::Variant value(Handles& handles) {
    charge(sizeof(vb::Variant));
    const uint8_t t = u8();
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
        return vb::Variant(handles.fromHandle(static_cast<Tag>(t), handle));
      }
    }
    throw Malformed("a value of unknown type " + std::to_string(t));
  }

  Args values(Handles& handles) {
    const uint32_t n = u32();
    // Every value takes at least one byte: a count beyond that is a lie, not a reservation.
    if (n > rest_.size()) throw Malformed(std::to_string(n) + " values in " + std::to_string(rest_.size()) + " bytes");
    if (n > maxArguments)
      throw TooLarge(std::to_string(n) + " arguments are more than the " + std::to_string(maxArguments) +
                     " one call may carry");
    Args args;
    args.reserve(n);
    for (uint32_t i = 0; i < n; ++i) args.push_back(value(handles));
    return args;
  }

  CallKind kind() {
    const uint8_t k = u8();
    if (k > static_cast<uint8_t>(CallKind::PropertySet)) throw Malformed("a call of unknown kind " + std::to_string(k));
    return static_cast<CallKind>(k);
  }

  void end() const {
    if (!rest_.empty()) throw Malformed(std::to_string(rest_.size()) + " bytes after the message's end");
  }

 private:
  uint64_t little(size_t n, const char* what) {
    if (rest_.size() < n) throw Malformed(std::string("the message ends where ") + what + " should be");
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t{static_cast<uint8_t>(rest_[i])} << (8 * i);
    rest_.remove_prefix(n);
    return v;
  }

  // Counts what the message holds once decoded, before it is allocated.
  void charge(size_t bytes) {
    decoded_ += bytes;
    if (decoded_ > budget_)
      throw TooLarge("its values take more than the " + std::to_string(budget_) + " bytes left of the " +
                     std::to_string(maxDecodedSize) + " that the calls being served may hold once decoded");
  }

 public:
  size_t decoded() const { return decoded_; }

 private:
  std::string_view rest_;
  size_t budget_;
  size_t decoded_ = 0;
};

}  // namespace

std::optional<MessageType> typeOf(std::string_view payload) {
  if (payload.empty()) return std::nullopt;
  const auto t = static_cast<uint8_t>(payload[0]);
  if (t < static_cast<uint8_t>(MessageType::Hello) || t > static_cast<uint8_t>(MessageType::Flush)) return std::nullopt;
  return static_cast<MessageType>(t);
}

std::optional<Heading> headingOf(std::string_view payload) {
  const std::optional<MessageType> type = typeOf(payload);
  if (!type || *type == MessageType::Hello || *type == MessageType::Release || payload.size() < headingSize)
    return std::nullopt;
  Reader r(payload, *type);
  return Heading{*type, r.u32()};
}

std::string encodeHello(const Hello& hello, Handles& handles) {
  Writer w(MessageType::Hello);
  w.string(hello.name);
  w.value(hello.offer, handles);
  return w.take();
}

namespace {

std::string encodeCallAs(MessageType type, const Call& call, Handles& handles) {
  Writer w(type);
  w.u32(call.id);
  w.u32(call.handle);
  w.string(call.member);
  w.u8(static_cast<uint8_t>(call.kind));
  w.values(call.args, handles);
  return w.take();
}

Call decodeCallAs(MessageType type, std::string_view payload, Handles& handles, size_t budget) {
  Reader r(payload, type, budget);
  Call call;
  call.id = r.u32();
  call.handle = r.u32();
  call.member = r.string();
  call.kind = r.kind();
  call.args = r.values(handles);
  r.end();
  call.decodedSize = r.decoded();
  return call;
}

}  // namespace

std::string encodeCall(const Call& call, Handles& handles) { return encodeCallAs(MessageType::Call, call, handles); }

std::string encodePost(const Call& call, Handles& handles) { return encodeCallAs(MessageType::Post, call, handles); }

std::string encodeFlush(uint32_t id) {
  Writer w(MessageType::Flush);
  w.u32(id);
  return w.take();
}

std::string encodeResult(uint32_t id, const vb::Variant& result, const Args& args, Handles& handles) {
  Writer w(MessageType::Reply);
  w.u32(id);
  w.u8(0);
  w.value(result, handles);
  w.values(args, handles);
  return w.take();
}

std::string encodeError(uint32_t id, const vb::Error& error) {
  Writer w(MessageType::Reply);
  w.u32(id);
  w.u8(1);
  w.i32(error.number());
  w.string(error.description());
  w.string(error.source());
  return w.take();
}

std::string encodeRelease(const Release& release) {
  Writer w(MessageType::Release);
  w.u32(release.handle);
  w.u32(release.count);
  return w.take();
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
  return decodeCallAs(MessageType::Call, payload, handles, budget);
}

Call decodePost(std::string_view payload, Handles& handles, size_t budget) {
  return decodeCallAs(MessageType::Post, payload, handles, budget);
}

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
