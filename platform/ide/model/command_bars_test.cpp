/*
 * Drives the command bars and their click events the way an add-in does, by member name through
 * automation calls, and picks entries the way the IDE does, through Vbe::pickMenuEntry. Sink
 * stands in for the add-in's handler, and the fixture gives each test a fresh Vbe. Errors raised
 * to automation callers are checked by number, and those of the IDE's side as Failure.
 */
#include "platform/ide/model/command_bars.h"

#include <gtest/gtest.h>

#include "platform/automation/call.h"
#include "platform/ide/base/failure.h"
#include "platform/ide/model/vbe.h"
#include "tests/support/raised.h"

namespace ide {
namespace {

using automation::Args;
using automation::call;
using automation::CallKind;
using automation::get;
using automation::let;

using tests::support::raisedBy;

// A menu handler as an add-in has one: it records its clicks and may claim them.
class Sink : public automation::Dispatch<Sink> {
 public:
  static const automation::MemberTable<Sink>& members() {
    static const automation::MemberTable<Sink> table{
        {"Click", CallKind::Method,
         [](Sink& s, Args& a) {
           // The flags are recorded before this sink changes them, so a test sees what the sinks
           // before it left.
           s.clicks.push_back({automation::arg(a, 0), automation::arg(a, 1).toBool(), automation::arg(a, 2).toBool()});
           // Assigning through arg changes the caller's argument array, which is how the answer
           // gets back to fireClick.
           if (s.claims) automation::arg(a, 1) = vb::Variant::boolean(true);
           if (s.cancels) automation::arg(a, 2) = vb::Variant::boolean(true);
           return vb::Variant();
         }},
    };
    return table;
  }
  struct Click {
    vb::Variant control;
    bool handled, cancelDefault;
  };
  std::vector<Click> clicks;
  bool claims = false;
  bool cancels = false;
};

// The helpers go through root on every call instead of keeping objects, so tests can compare what
// two separate requests return.
class CommandBarsTest : public ::testing::Test {
 protected:
  vb::Variant addIns() const { return call(get(root, "CommandBars"), "Item", {"Add-Ins"}); }
  vb::Variant addEntry(std::string_view caption) const {
    // The new entry gets its caption in a second step, because Add takes no caption.
    vb::Variant entry = call(get(addIns(), "Controls"), "Add", {1});
    let(entry, "Caption", vb::Variant(caption));
    return entry;
  }
  vb::Variant sourceOf(const vb::Variant& entry) const { return get(get(root, "Events"), "CommandBarEvents", {entry}); }

  std::shared_ptr<Vbe> vbe = std::make_shared<Vbe>();
  vb::Variant root{vbe};
};

TEST_F(CommandBarsTest, TheAddInsMenuTakesAndLosesEntries) {
  const vb::Variant bars = get(root, "CommandBars");
  EXPECT_EQ(get(bars, "Count").toLong(), 1);
  // The name is given in lower case to show that case does not matter.
  EXPECT_EQ(call(bars, "Item", {"add-ins"}), addIns());
  EXPECT_EQ(call(bars, "Item", {1}), addIns());
  EXPECT_EQ(get(addIns(), "Name").toString(), "Add-Ins");
  const vb::Variant controls = get(addIns(), "Controls");
  ASSERT_EQ(get(controls, "Count").toLong(), 1);
  EXPECT_EQ(get(call(controls, "Item", {1}), "Caption").toString(), "&Add-In Manager...");

  const vb::Variant entry = addEntry("Quendrilax");
  EXPECT_EQ(get(controls, "Count").toLong(), 2);
  EXPECT_EQ(call(controls, "Item", {2}), entry);
  EXPECT_EQ(get(entry, "Caption").toString(), "Quendrilax");
  call(entry, "Delete");
  EXPECT_EQ(get(controls, "Count").toLong(), 1);
  // The variant still holds the entry after Delete, so the call reaches it and is refused there.
  EXPECT_EQ(raisedBy([&] { call(entry, "Delete"); }).number, 5);
}

TEST_F(CommandBarsTest, UnknownBarsEntriesAndTypesRaise5) {
  const vb::Variant bars = get(root, "CommandBars");
  EXPECT_EQ(raisedBy([&] { call(bars, "Item", {"Tools"}); }).number, 5);
  // There is one bar, so 2 is the first index past the end.
  EXPECT_EQ(raisedBy([&] { call(bars, "Item", {2}); }).number, 5);
  const vb::Variant controls = get(addIns(), "Controls");
  EXPECT_EQ(raisedBy([&] { call(controls, "Item", {2}); }).number, 5);
  EXPECT_EQ(raisedBy([&] { call(controls, "Add", {10}); }).number, 5);
  // The refused Add must not leave an entry behind: the built-in one is still alone.
  EXPECT_EQ(get(controls, "Count").toLong(), 1);
}

TEST_F(CommandBarsTest, PickingAnEntryClicksEveryAdvisedSink) {
  const vb::Variant entry = addEntry("Quendrilax");
  const vb::Variant source = sourceOf(entry);
  EXPECT_EQ(sourceOf(entry), source);  // one source for the entry
  auto first = std::make_shared<Sink>(), second = std::make_shared<Sink>();
  first->claims = true;
  const vb::Long firstCookie = call(source, "Advise", {vb::Variant(first)}).toLong();
  const vb::Long secondCookie = call(source, "Advise", {vb::Variant(second)}).toLong();
  EXPECT_NE(firstCookie, secondCookie);

  // The caption differs in case from the one that was set, and the entry is found all the same.
  const MenuPick pick = vbe->pickMenuEntry("Add-Ins", "quendrilax");
  EXPECT_TRUE(pick.handled);
  EXPECT_FALSE(pick.cancelDefault);
  ASSERT_EQ(first->clicks.size(), 1u);
  ASSERT_EQ(second->clicks.size(), 1u);
  EXPECT_EQ(first->clicks[0].control, entry);
  EXPECT_FALSE(first->clicks[0].handled);
  EXPECT_TRUE(second->clicks[0].handled);  // handed on from the first sink

  // With the first sink gone nobody claims the click. The second sink now asks to cancel, so
  // cancelDefault can only come from it.
  call(source, "Unadvise", {firstCookie});
  second->cancels = true;
  EXPECT_TRUE(vbe->pickMenuEntry("Add-Ins", "Quendrilax").cancelDefault);
  // The first sink stays at its one click from before, while the second has received both.
  EXPECT_EQ(first->clicks.size(), 1u);
  EXPECT_EQ(second->clicks.size(), 2u);
  EXPECT_EQ(raisedBy([&] { call(source, "Unadvise", {firstCookie}); }).number, 5);
}

TEST_F(CommandBarsTest, PickingFindsEntriesByTheirShownCaption) {
  // The entry's caption starts with an access-key mark that is left out here. No source was ever
  // requested for it, so the pick returns a default MenuPick.
  EXPECT_FALSE(vbe->pickMenuEntry("Add-Ins", "Add-In Manager...").handled);  // nobody listens
  EXPECT_THROW(vbe->pickMenuEntry("Add-Ins", "Nothing Here"), Failure);
  // Here the bar itself is missing, so the search ends before any entry is compared.
  EXPECT_THROW(vbe->pickMenuEntry("Tools", "Options..."), Failure);
}

TEST_F(CommandBarsTest, EventSourcesAreForTheIdesOwnEntriesOnly) {
  const vb::Variant entry = addEntry("Quendrilax");
  call(entry, "Delete");
  EXPECT_EQ(raisedBy([&] { sourceOf(entry); }).number, 5);
  // A Sink has no InstanceId member, so the error comes from reading that property, before any
  // entry is looked up.
  EXPECT_EQ(raisedBy([&] { sourceOf(vb::Variant(std::make_shared<Sink>())); }).number, 438);
  // Reading InstanceId from Nothing fails as a call on an unset object variable does in VB.
  EXPECT_EQ(raisedBy([&] { sourceOf(vb::Variant::nothing()); }).number, 91);
}

}  // namespace
}  // namespace ide
