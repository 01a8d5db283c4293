/*
 * Hands the question to the automation layer, which knows the object's channel.
 */
#include "platform/ide/base/program_end.h"

#include "platform/automation/channel.h"

namespace ide {

bool hasEnded(const vb::Variant& object) { return automation::isCutOff(object); }

}  // namespace ide
