/*
 * Passes DoEvents on to the current desktop's display as a late-bound call.
 */
#include "platform/forms/do_events.h"

#include "platform/automation/call.h"
#include "platform/forms/desktop.h"
#include "platform/forms/window_protocol.h"

namespace forms {

void DoEvents() { automation::call(Desktop::current().display(), protocol::DoEvents); }

}  // namespace forms
