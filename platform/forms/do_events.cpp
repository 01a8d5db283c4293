#include "platform/forms/do_events.h"

#include "platform/automation/call.h"
#include "platform/forms/display.h"
#include "platform/forms/window_protocol.h"

namespace forms {

void DoEvents() { automation::call(display(), protocol::DoEvents); }

}  // namespace forms
