#pragma once
// The Variant: empty, Boolean, Integer, Long, Double, String, or an object reference (a null
// reference is Nothing). Objects are late-bound automation objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/arithmetic.h"

namespace automation {
class Object;
}

namespace vb {

using ObjectRef = std::shared_ptr<automation::Object>;

class Variant {
 public:
  enum class Type { Empty, Boolean, Integer, Long, Double, String, Object };

  Variant() = default;
  Variant(bool) = delete;  // use boolean(): VB has no implicit Boolean from C++ bool
  Variant(int16_t v) : value_(IntegerValue{v}) {}
  Variant(int32_t v) : value_(LongValue{v}) {}
  Variant(double v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(ObjectRef v) : value_(std::move(v)) {}
  template <class T>
  requires std::derived_from<T, automation::Object> Variant(std::shared_ptr<T> v) : value_(ObjectRef(std::move(v))) {}

  static Variant boolean(bool v) { return Variant(BooleanValue{v}); }
  static Variant nothing() { return Variant(ObjectRef()); }

  Type type() const { return static_cast<Type>(value_.index()); }
  bool isEmpty() const { return type() == Type::Empty; }
  bool isObject() const { return type() == Type::Object; }
  bool isNothing() const { return isObject() && !std::get<ObjectRef>(value_); }

  // Conversions as VB's CStr, CBool, CInt, CLng and CDbl do them; a value that has no such
  // conversion raises 13, a number outside the target's range 6.
  std::string toString() const&;
  // The same; a string value is moved out, not copied.
  std::string toString() &&;
  bool toBool() const;
  Boolean toBoolean() const { return vb::toBoolean(toBool()); }
  Integer toInteger() const;
  Long toLong() const;
  double toDouble() const;
  // The object reference; Nothing for a Nothing value, 424 for a value that is no object.
  ObjectRef toObject() const;
  // The object held, no reference taken: for a look-up by object that is made very often.
  // Null for Nothing and for a value that is no object.
  const automation::Object* objectIf() const {
    const ObjectRef* object = std::get_if<ObjectRef>(&value_);
    return object ? object->get() : nullptr;
  }
  // The text held, not copied: for a text that is written out as it stands. Null for a value
  // that is no string.
  const std::string* stringIf() const { return std::get_if<std::string>(&value_); }

  // Holds text from now on. A text held already keeps its room: a value set again and again
  // allocates once.
  void setText(std::string_view text) {
    if (std::string* held = std::get_if<std::string>(&value_))
      held->assign(text);
    else
      value_.emplace<std::string>(text);
  }

  bool operator==(const Variant& other) const = default;

 private:
  struct BooleanValue {
    bool v;
    bool operator==(const BooleanValue&) const = default;
  };
  struct IntegerValue {
    int16_t v;
    bool operator==(const IntegerValue&) const = default;
  };
  struct LongValue {
    int32_t v;
    bool operator==(const LongValue&) const = default;
  };
  explicit Variant(BooleanValue v) : value_(v) {}

  // The order matches Type.
  std::variant<std::monostate, BooleanValue, IntegerValue, LongValue, double, std::string, ObjectRef> value_;
};

}  // namespace vb
