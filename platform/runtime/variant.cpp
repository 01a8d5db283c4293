#include "platform/runtime/variant.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/runtime/error.h"
#include "platform/runtime/strings.h"

namespace vb {

namespace {

std::string formatDouble(double d) {
  char buf[32];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3. Sign, digits, point and
  // exponent together fit in the 32 bytes.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

double parseNumber(const std::string& s) {
  const std::string t = Trim(s);
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole trimmed text must be the number: for "12abc" end stops at the "a", which raises.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) raise(err::TypeMismatch);
  return d;
}

}  // namespace

std::string Variant::toString() && {
  if (type() == Type::String) return std::move(std::get<std::string>(value_));
  return std::as_const(*this).toString();
}

std::string Variant::toString() const& {
  switch (type()) {
    case Type::Empty:
      return {};
    case Type::Boolean:
      return std::get<BooleanValue>(value_).v ? "True" : "False";
    case Type::Integer:
      return std::to_string(std::get<IntegerValue>(value_).v);
    case Type::Long:
      return std::to_string(std::get<LongValue>(value_).v);
    case Type::Double:
      return formatDouble(std::get<double>(value_));
    case Type::String:
      return std::get<std::string>(value_);
    case Type::Object:
      break;
  }
  raise(err::TypeMismatch);
}

double Variant::toDouble() const {
  switch (type()) {
    case Type::Empty:
      return 0;
    case Type::Boolean:
      return std::get<BooleanValue>(value_).v ? -1 : 0;
    case Type::Integer:
      return std::get<IntegerValue>(value_).v;
    case Type::Long:
      return std::get<LongValue>(value_).v;
    case Type::Double:
      return std::get<double>(value_);
    case Type::String: {
      // The names are tried first, in any letter case, because parseNumber would refuse them. They
      // give the same -1 and 0 as a Boolean.
      const std::string u = UCase(Trim(std::get<std::string>(value_)));
      if (u == "TRUE") return -1;
      if (u == "FALSE") return 0;
      return parseNumber(std::get<std::string>(value_));
    }
    case Type::Object:
      break;
  }
  raise(err::TypeMismatch);
}

bool Variant::toBool() const {
  if (type() == Type::Boolean) return std::get<BooleanValue>(value_).v;
  // Any number but 0 is True, so "0.5" is True, while "0", "False" and Empty are False.
  return toDouble() != 0;
}

Integer Variant::toInteger() const {
  if (type() == Type::Integer) return std::get<IntegerValue>(value_).v;
  return round<Integer>(toDouble());
}

Long Variant::toLong() const {
  switch (type()) {
    case Type::Integer:
      return std::get<IntegerValue>(value_).v;
    case Type::Long:
      return std::get<LongValue>(value_).v;
    default:
      return round<Long>(toDouble());
  }
}

ObjectRef Variant::toObject() const {
  // Nothing passes this test and comes back as a null reference; Empty does not pass.
  if (!isObject()) raise(err::ObjectRequired);
  return std::get<ObjectRef>(value_);
}

}  // namespace vb
