#pragma once
// Whether the program behind an object has ended. An add-in's objects (its connection, its
// windows, the sinks it advised) live in its own process; when that process ends, the IDE
// still holds references to them and has to let them go.

#include "platform/automation/channel.h"
#include "platform/runtime/variant.h"

namespace ide {

// True when the object's program has ended or its channel was cut off, so that every call on
// it fails with 462. Looks without a call across: an add-in that is stopped or busy is still
// there and does not hold anyone up. An object of this process is always there.
bool hasEnded(const vb::Variant& object);

// While one lives, hasEnded looks at each program once: what one step of the IDE asks about
// the objects of the same program gets one answer.
using OneLookAtEachProgram = automation::OneLookAPeer;

}  // namespace ide
