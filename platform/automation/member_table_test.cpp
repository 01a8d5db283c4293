/*
 * Exercises late binding from end to end: the call helpers reach a Counter object through
 * Dispatch, which searches its static table and runs the handler found. The tests cover name
 * matching, arguments handed back by reference and the error number for each way a call can fail.
 */
#include "platform/automation/member_table.h"

#include <gtest/gtest.h>

#include "platform/automation/call.h"
#include "tests/support/raised.h"

namespace automation {
namespace {

using tests::support::raisedBy;

class Counter : public Dispatch<Counter> {
 public:
  static const MemberTable<Counter>& members() {
    static const MemberTable<Counter> table{
        {"Value", CallKind::PropertyGet, [](Counter& c, Args&) { return vb::Variant(c.value); }},
        {"Value", CallKind::PropertyLet,
         [](Counter& c, Args& a) {
           c.value = assigned(a).toLong();
           return vb::Variant();
         }},
        {"Bump", CallKind::Method,
         [](Counter& c, Args& a) {
           // The slot itself is overwritten, so a caller's 10 comes back as 11, while the result
           // is the counter's own new value.
           arg(a, 0) = vb::Variant(arg(a, 0).toLong() + 1);  // by reference
           return vb::Variant(++c.value);
         }},
    };
    return table;
  }
  int32_t value = 0;
};

TEST(MemberTable, NamesBindWithoutRegardToCase) {
  const vb::Variant c(std::make_shared<Counter>());
  let(c, "value", vb::Variant(41));
  EXPECT_EQ(get(c, "VALUE").toLong(), 41);
  EXPECT_EQ(call(c, "bump", {vb::Variant(0)}).toLong(), 42);
  EXPECT_EQ(get(c, "Bump", {vb::Variant(0)}).toLong(), 43);  // a get finds the method
}

TEST(MemberTable, ByReferenceArgumentsComeBack) {
  const vb::Variant c(std::make_shared<Counter>());
  Args args{vb::Variant(10)};
  call(c, "Bump", args);
  EXPECT_EQ(args[0].toLong(), 11);
}

TEST(MemberTable, MissingMemberNothingAndNonObject) {
  // An error that leaves the table without a source is expected to carry this name by the time the
  // caller catches it.
  vb::setProjectName("Caller");
  const vb::Variant c(std::make_shared<Counter>());
  try {
    get(c, "Caption");
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 438);
    EXPECT_EQ(e.description(), "Object doesn't support this property or method");
    EXPECT_EQ(e.source(), "Caller");
  }
  EXPECT_EQ(raisedBy([&] { let(c, "Bump", vb::Variant(1)); }).number, 438);  // no let for a method
  EXPECT_EQ(raisedBy([] { get(vb::Variant::nothing(), "Value"); }).number, 91);
  EXPECT_EQ(raisedBy([] { get(vb::Variant(3), "Value"); }).number, 424);
  // Bump reads argument 0, which is absent here, so arg() raises before the counter changes.
  EXPECT_EQ(raisedBy([&] { call(c, "Bump"); }).number, 450);
}

}  // namespace
}  // namespace automation
