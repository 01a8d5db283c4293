#pragma once
// Errors of the IDE's object model carry the source "VBIDE".

#include <cstddef>
#include <cstdint>

#include "platform/runtime/variant.h"

namespace ide {

[[noreturn]] void raiseHostError(int32_t number);

// The 0-based position that a 1-based Item(index) of a collection of count names; raises
// outOfRange (with the source "VBIDE") for an index outside 1 .. count.
size_t itemPosition(const vb::Variant& index, size_t count, int32_t outOfRange);

// Whether Item was given a name rather than a number.
inline bool isItemName(const vb::Variant& index) { return index.type() == vb::Variant::Type::String; }

}  // namespace ide
