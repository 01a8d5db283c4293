#pragma once
// Whether the program behind an object has ended. An add-in's objects (its connection, its
// windows, the sinks it advised) live in its own process; when that process ends, the IDE
// still holds references to them and has to let them go.

#include "platform/runtime/variant.h"

namespace ide {

// True when the object's program has ended: its channel then answers every call with 462 at
// once, without a word going across. A live object answers the question whatever it is (as a
// rule 438, as it has no such member), and an object of this process is always there.
bool hasEnded(const vb::Variant& object);

}  // namespace ide
