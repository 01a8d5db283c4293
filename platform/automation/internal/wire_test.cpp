/*
 * Checks the wire format in two ways: messages are encoded, decoded and compared, and payloads
 * written byte by byte are given to the decoders to see which fault they raise. One handle table
 * serves both the encoding and the decoding side of a test, so an object comes back as the very
 * same reference. The handwritten payloads spell out the layout of a call, so a change to that
 * layout has to be made in them too.
 */
#include "platform/automation/internal/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/automation/member_table.h"

namespace automation::wire {
namespace {

using namespace std::string_literals;

// Has no members, since the tests only compare which object came back.
class Thing : public Dispatch<Thing> {
 public:
  static const MemberTable<Thing>& members() {
    static const MemberTable<Thing> table{};
    return table;
  }
};

// Objects become their index in a list, both ways, as the sender's objects.
class ListHandles : public Handles {
 public:
  // Adds an entry each time without looking for an earlier one, so an object sent twice gets two
  // handles, counted from 0.
  Ref toHandle(const vb::ObjectRef& object) override {
    objects.push_back(object);
    return {Tag::SendersObject, static_cast<uint32_t>(objects.size() - 1)};
  }
  vb::ObjectRef fromHandle(Tag, uint32_t handle) override {
    if (handle >= objects.size()) throw Malformed("unknown handle " + std::to_string(handle));
    return objects[handle];
  }
  std::vector<vb::ObjectRef> objects;
};

TEST(Wire, EveryValueTypeRoundTrips) {
  ListHandles handles;
  const auto thing = std::make_shared<Thing>();
  // Holds the lowest Integer and Long, since a lost sign would show there. The Long is written as
  // a subtraction because 2147483648 does not fit an int. The s suffix keeps the text whole past
  // its embedded zero, which also shows that lengths and not terminators end a string.
  const Args values{
      vb::Variant(),
      vb::Variant::boolean(true),
      vb::Variant::boolean(false),
      vb::Variant(int16_t{-32768}),
      vb::Variant(int32_t{-2147483647 - 1}),
      vb::Variant(-0.1),
      vb::Variant(std::numeric_limits<double>::infinity()),
      vb::Variant("line\r\n\ttab \"quoted\" \\ caf\xc3\xa9\0zero"s),
      vb::Variant(""),
      vb::Variant::nothing(),
      vb::Variant(thing),
  };
  const OutgoingCall sent{7, 42, "Lines", CallKind::PropertyGet, values};
  const Call got = decodeCall(encodeCall(sent, handles), handles);
  EXPECT_EQ(got.id, 7u);
  EXPECT_EQ(got.handle, 42u);
  EXPECT_EQ(got.member, "Lines");
  EXPECT_EQ(got.kind, CallKind::PropertyGet);
  ASSERT_EQ(got.args.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(got.args[i].type(), values[i].type()) << i;
    EXPECT_EQ(got.args[i], values[i]) << i;
  }
  EXPECT_EQ(got.args.back().toObject(), thing);
}

TEST(Wire, RepliesCarryResultsOrErrors) {
  ListHandles handles;
  const Reply result = decodeReply(encodeResult(3, vb::Variant(int32_t{5}), {vb::Variant("back")}, handles), handles);
  EXPECT_EQ(result.id, 3u);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.result, vb::Variant(int32_t{5}));
  EXPECT_EQ(result.args, Args{vb::Variant("back")});

  // The negative number shows that the sign survives the trip through an unsigned field.
  const Reply failure =
      decodeReply(encodeError(4, vb::Error(-2147417848, "Automation error", "VBIDE..Connect.Show")), handles);
  EXPECT_EQ(failure.id, 4u);
  ASSERT_TRUE(failure.error);
  EXPECT_EQ(failure.error->number(), -2147417848);
  EXPECT_EQ(failure.error->description(), "Automation error");
  EXPECT_EQ(failure.error->source(), "VBIDE..Connect.Show");

  const Release release = decodeRelease(encodeRelease({9, 2}));
  EXPECT_EQ(release.handle, 9u);
  EXPECT_EQ(release.count, 2u);
}

// A post is a call that nobody waits for: the same fields, told apart by its type alone.
TEST(Wire, PostsAndFlushesAreTheirOwnMessages) {
  ListHandles handles;
  const Args args{vb::Variant(int32_t{3}), vb::Variant("x")};
  const std::string post = encodePost({7, 2, "InsertLines", CallKind::Method, args}, handles);
  EXPECT_EQ(typeOf(post), MessageType::Post);
  EXPECT_EQ(headingOf(post)->id, 7u);
  const Call got = decodePost(post, handles);
  EXPECT_EQ(got.member, "InsertLines");
  EXPECT_EQ(got.args, args);
  // The payload starts with 5 where decodeCall expects 2, so it fails on its first byte.
  EXPECT_THROW(decodeCall(post, handles), Malformed);

  const std::string flush = encodeFlush(8);
  EXPECT_EQ(headingOf(flush)->type, MessageType::Flush);
  EXPECT_EQ(decodeFlush(flush), 8u);
  EXPECT_THROW(decodeFlush(flush + "x"), Malformed);
}

// A peer decodes one posted call after the other into the same room: each holds what a fresh
// decode of it would, whatever the elements held before and however many there were.
TEST(Wire, APostDecodedIntoTheRoomOfAnotherHoldsWhatAFreshOneWould) {
  ListHandles handles;
  const vb::Variant thing(std::make_shared<Thing>());
  // The lists make each slot change between rounds: the first goes from a Long to a short text, a
  // longer text, nothing and then an object, and the second starts with 300 characters that a Long
  // replaces. The counts go 2, 3, 3, 0, 2, so the vector both grows and shrinks.
  const std::vector<Args> posts{
      {vb::Variant(int32_t{1}), vb::Variant(std::string(300, 'a'))},
      {vb::Variant("b"), vb::Variant(int32_t{2}), thing},
      {vb::Variant(std::string(40, 'c')), vb::Variant(), vb::Variant("d")},
      {},
      {thing, vb::Variant("")},
  };
  Call room;
  for (const Args& args : posts) {
    const std::string post = encodePost({5, 2, "InsertLines", CallKind::Method, args}, handles);
    decodePostInto(room, post, handles);
    const Call fresh = decodePost(post, handles);
    EXPECT_EQ(room.member, "InsertLines");
    EXPECT_EQ(room.args, args);
    // The size has to be counted anew for each message, not added to that of the one before.
    EXPECT_EQ(room.decodedSize, fresh.decodedSize);
  }
}

// NaN is unequal to itself, so it cannot stand among the values that the round trip compares with
// ==.
TEST(Wire, NaNSurvives) {
  ListHandles handles;
  const Call got = decodeCall(encodeCall({1, 1, "X", CallKind::Method, {vb::Variant(std::nan(""))}}, handles), handles);
  EXPECT_TRUE(std::isnan(got.args[0].toDouble()));
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Wire, BadPayloadsNameTheirFault) {
  ListHandles handles;
  // This call takes 30 bytes. Without the last one, the text of length 3 has 2 bytes left; cut to
  // 7, the payload ends inside the handle, which lies in bytes 5 to 8.
  const std::string good = encodeCall({1, 2, "Name", CallKind::Method, {vb::Variant("abc")}}, handles);
  // The handwritten calls have id 1, handle 1 and an empty name, which puts the kind at byte 13,
  // the count at bytes 14 to 17 and the first value's tag at byte 18.
  const struct {
    std::string payload;
    std::string fault;
  } cases[] = {
      {"", "the message ends where a byte should be"},
      {bytes({3, 1, 0, 0, 0}), "not a message of the expected type"},
      {good.substr(0, good.size() - 1), "a string of 3 bytes runs past the message's end"},
      {good.substr(0, 7), "the message ends where a 32-bit number should be"},
      {good + "x", "1 bytes after the message's end"},
      {bytes({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0}), "a call of unknown kind 9"},
      {bytes({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 99}), "a value of unknown type 99"},
      {bytes({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 2}), "a Boolean of 2"},
      {bytes({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 5, 0, 0, 0}), "unknown handle 5"},
      {bytes({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255}), "4294967295 values in 0 bytes"},
  };
  for (const auto& c : cases) {
    try {
      // The one call encoded above carries no object, so the handle list is empty and handle 5 is
      // unknown.
      decodeCall(c.payload, handles);
      ADD_FAILURE() << c.fault;
    } catch (const Malformed& e) {
      EXPECT_EQ(e.what(), c.fault);
    }
  }
}

TEST(Wire, HeadingOfCallsAndRepliesOnly) {
  // The id lies lowest byte first. Of the payloads without a heading below, the first is one byte
  // short, the second is a release and the third has no known type.
  EXPECT_EQ(headingOf(bytes({2, 0x78, 0x56, 0x34, 0x12}))->id, 0x12345678u);
  EXPECT_EQ(headingOf(bytes({3, 1, 0, 0, 0, 0xff}))->type, MessageType::Reply);
  EXPECT_FALSE(headingOf(bytes({2, 1, 0, 0})));
  EXPECT_FALSE(headingOf(bytes({4, 1, 0, 0, 0})));
  EXPECT_FALSE(headingOf(bytes({0x77, 1, 0, 0, 0})));
}

// What a call holds once decoded counts against the budget it is given, strings and values
// alike, and is refused before it is allocated.
TEST(Wire, ACallBeyondItsDecodedBudgetIsTooLarge) {
  ListHandles handles;
  const std::string text = encodeCall({1, 2, "Echo", CallKind::Method, {vb::Variant(std::string(1000, 'x'))}}, handles);
  // The text's 1000 bytes, the 4 of "Echo" and one Variant make up the budget exactly, which is
  // still enough.
  const Call fits = decodeCall(text, handles, 1000 + 4 + sizeof(vb::Variant));
  EXPECT_EQ(fits.decodedSize, 1004 + sizeof(vb::Variant));
  EXPECT_THROW(decodeCall(text, handles, 1000), TooLarge);
  const std::string empties = encodeCall({1, 2, "Echo", CallKind::Method, Args(100)}, handles);
  // Each Empty takes one byte in the message but a whole Variant once decoded. The name has used 4
  // bytes already, so the budget is exceeded by the 99th value at the latest.
  EXPECT_THROW(decodeCall(empties, handles, 99 * sizeof(vb::Variant)), TooLarge);
  // One argument too many is refused by its count, though the default budget is in force.
  EXPECT_THROW(decodeCall(encodeCall({1, 2, "Echo", CallKind::Method, Args(maxArguments + 1)}, handles), handles),
               TooLarge);
}

}  // namespace
}  // namespace automation::wire
