// libFuzzer target: the channel's message decoders on arbitrary payloads. A payload must
// decode or be refused with Malformed (or TooLarge); anything else, or a crash, is a fault.
// The handle tables know a few objects, so that both kinds of object reference are read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/automation/internal/wire.h"
#include "platform/automation/member_table.h"

namespace {

using namespace automation;

class Thing : public Dispatch<Thing> {
 public:
  static const MemberTable<Thing>& members() {
    static const MemberTable<Thing> table{};
    return table;
  }
};

class FewHandles : public wire::Handles {
 public:
  Ref toHandle(const vb::ObjectRef&) override { return {wire::Tag::SendersObject, 1}; }
  vb::ObjectRef fromHandle(wire::Tag tag, uint32_t handle) override {
    if (tag == wire::Tag::ReceiversObject && handle > 3) throw wire::Malformed("unknown handle");
    return thing_;
  }

 private:
  vb::ObjectRef thing_ = std::make_shared<Thing>();
};

void decode(std::string_view payload, FewHandles& handles) {
  wire::headingOf(payload);
  switch (wire::typeOf(payload).value_or(wire::MessageType::Hello)) {
    case wire::MessageType::Hello:
      wire::decodeHello(payload, handles);
      break;
    case wire::MessageType::Call:
      wire::decodeCall(payload, handles, 1u << 16);
      break;
    case wire::MessageType::Reply:
      wire::decodeReply(payload, handles);
      break;
    case wire::MessageType::Release:
      wire::decodeRelease(payload);
      break;
    case wire::MessageType::Post:
      wire::decodePost(payload, handles, 1u << 16);
      break;
    case wire::MessageType::Flush:
      wire::decodeFlush(payload);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FewHandles handles;
  try {
    decode(std::string_view(reinterpret_cast<const char*>(data), size), handles);
  } catch (const wire::Malformed&) {}
  return 0;
}
