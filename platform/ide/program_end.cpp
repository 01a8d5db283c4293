/*
 * Asks for Name and judges by the error: only ServerUnavailable means ended; success or another
 * vb::Error means alive.
 */
#include "platform/ide/program_end.h"

#include "platform/automation/call.h"
#include "platform/runtime/error.h"

namespace ide {

bool hasEnded(const vb::Variant& object) {
  try {
    automation::get(object, "Name");
  } catch (const vb::Error& error) {
    return error.number() == vb::err::ServerUnavailable;
  }
  return false;
}

}  // namespace ide
