// register: makes the add-in known to the IDE. It lies in the same folder as the add-in.

#include <memory>

#include "platform/forms/console_display.h"
#include "platform/forms/desktop.h"
#include "platform/win32/app.h"
#include "platform/win32/machine.h"
#include "quendrilax/register/registerer.h"

int main() {
  win32::Machine machine;
  forms::Desktop desktop(vb::Variant(std::make_shared<forms::ConsoleDisplay>()));
  win32::App::init("register", {"register", 1, 0, 0, {}});
  return quendrilax::registerer::Main();
}
