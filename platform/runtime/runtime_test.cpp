/*
 * Pins down how the run time follows VB: overflow and rounding at the integer widths, the path an
 * error gathers and how it is trapped, date patterns, and Variant conversions. Where only the
 * error number matters, the failing call runs in a lambda under raisedBy. Tests that read the
 * project name or Err() set them first, as both are shared by the whole process.
 */
#include <gtest/gtest.h>
#include "tests/support/raised.h"

#include "platform/runtime/arithmetic.h"
#include "platform/runtime/date.h"
#include "platform/runtime/error.h"
#include "platform/runtime/on_error.h"
#include "platform/runtime/variant.h"

namespace vb {
namespace {

using tests::support::raisedBy;

TEST(Arithmetic, LeavingTheWidthRaisesSix) {
  EXPECT_EQ(raisedBy([] { add<Integer>(32767, 1); }).number, err::Overflow);
  EXPECT_EQ(raisedBy([] { sub<Integer>(-32768, 1); }).number, err::Overflow);
  EXPECT_EQ(raisedBy([] { add<Long>(2147483647, 1); }).number, err::Overflow);
  // The product is 2^31, one more than the largest Long.
  EXPECT_EQ(raisedBy([] { mul<Long>(65536, 32768); }).number, err::Overflow);
  EXPECT_EQ(add<Integer>(32766, 1), 32767);
  EXPECT_EQ(raisedBy([] { narrow<Integer>(32768); }).number, err::Overflow);
}

TEST(Arithmetic, RoundingGoesHalfToEven) {
  EXPECT_EQ(round<Long>(2.5), 2);
  EXPECT_EQ(round<Long>(3.5), 4);
  EXPECT_EQ(round<Long>(-2.5), -2);
  EXPECT_EQ(round<Long>(1.4999), 1);
  EXPECT_EQ(raisedBy([] { round<Long>(2147483647.5 + 1); }).number, err::Overflow);
  // 32767.5 lies halfway between 32767 and 32768 and goes to the even one, so it is the rounding
  // that leaves the range.
  EXPECT_EQ(raisedBy([] { round<Integer>(32767.5); }).number, err::Overflow);
}

TEST(Errors, StandardDescriptionsAndSourcePath) {
  setProjectName("Quendrilax");
  try {
    // With two arguments, raise takes the text as the source, not the description. The inner trap
    // extends it before the outer one sees the error.
    reraising("frmAddIn", "DoIt",
              [] { reraising("frmAddIn", "FindUm", [] { raise(err::SubscriptOutOfRange, "VBIDE"); }); });
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.description(), "Subscript out of range");
    EXPECT_EQ(e.source(), "VBIDE..frmAddIn.FindUm..frmAddIn.DoIt");
  }
  EXPECT_EQ(raisedBy([] { raise(err::Overflow); }).number, 6);
  try {
    raise(err::Overflow);
  } catch (const Error& e) {
    EXPECT_EQ(e.source(), "Quendrilax");
  }
}

TEST(Errors, ReportingSetsErrAndSkipsTheRest) {
  int reported = 0, after = 0;
  const bool finished = reporting([&] { ++reported; },
                                  [&] {
                                    raise(err::InvalidProcedureCall, "S");
                                    // Not reached: raise leaves the body by exception.
                                    ++after;
                                  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Err().number(), 5);
  EXPECT_EQ(Err().source(), "S");
}

TEST(Errors, ResumeNextRunsEveryStatement) {
  int ran = 0;
  // Each statement has a trap of its own, so both increments run; Err keeps only the last failure,
  // 53 over 6.
  resumeNext([&] { raise(err::Overflow); }, [&] { ++ran; }, [&] { raise(err::FileNotFound); }, [&] { ++ran; });
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(Err().number(), 53);
}

TEST(Date, MonthAndYear) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 is December.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 22;
  EXPECT_EQ(FormatDate(t, "mmmm, yyyy"), "December, 2026");  // the C locale of the tests
  // Comes to 99, the year 1999.
  t.tm_year = 99 - 1900 + 1900;
  t.tm_mon = 0;
  EXPECT_EQ(FormatDate(t, "mmmm, yyyy"), "January, 1999");
}

TEST(Variant, ConversionsAsVbDoesThem) {
  EXPECT_EQ(Variant(int16_t{5}).toString(), "5");
  EXPECT_EQ(Variant::boolean(true).toString(), "True");
  // VB's True is -1 as a number.
  EXPECT_EQ(Variant::boolean(true).toLong(), -1);
  EXPECT_EQ(Variant("12").toLong(), 12);
  EXPECT_EQ(Variant(2.5).toLong(), 2);
  EXPECT_EQ(Variant().toString(), "");
  EXPECT_TRUE(Variant::nothing().isNothing());
  EXPECT_EQ(raisedBy([] { Variant("x").toLong(); }).number, err::TypeMismatch);
  // 40000 fits the 32 bits it is held in but exceeds 32767, the largest Integer.
  EXPECT_EQ(raisedBy([] { Variant(int32_t{40000}).toInteger(); }).number, err::Overflow);
  EXPECT_EQ(raisedBy([] { Variant(1).toObject(); }).number, err::ObjectRequired);
  EXPECT_EQ(raisedBy([] { Variant::nothing().toString(); }).number, err::TypeMismatch);
}

}  // namespace
}  // namespace vb
