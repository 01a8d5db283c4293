// Quendrilax: the add-in, an automation server of the class Quendrilax.Connect. Run by
// itself it registers the class and exits; started by the platform's activation with
// -Embedding, it serves the class on the channel it was given until the channel closes, and
// shows its windows and message boxes through the display its creator offers.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/automation/activation.h"
#include "platform/automation/apartment.h"
#include "platform/automation/local_server.h"
#include "platform/forms/desktop.h"
#include "platform/runtime/freed_memory.h"
#include "platform/win32/app.h"
#include "platform/win32/machine.h"
#include "quendrilax/connect/connect.h"
#include "quendrilax/ui/version.h"

namespace {

constexpr size_t kHeapForTheLongestModule = size_t{6} << 20;

const automation::ServerClass& ConnectClass() {
  static const automation::ServerClass cls{
      "Quendrilax.Connect",
      "{7C3E9A41-5B2D-4F86-A1C7-2E9D0B6F4A13}",
      "My Add-In",
      {"{7C3E9A42-5B2D-4F86-A1C7-2E9D0B6F4A13}", "Quendrilax", "1.0", "Sample AddIn Project"},
      [] { return std::make_shared<quendrilax::Connect>(); },
  };
  return cls;
}

// A creator that offers no display leaves the windows with the one this program starts with.
auto useCreatorsDisplay(forms::Desktop& desktop) {
  return [&desktop](const vb::Variant& display) {
    if (display.isObject() && !display.isNothing()) desktop.setDisplay(display);
  };
}

}  // namespace

int main(int argc, char** argv) {
  vb::keepFreedMemory();
  win32::Machine machine;
  forms::Desktop desktop;
  automation::Apartment apartment;
  win32::App::init("Quendrilax", quendrilax::ProgramVersion());
  try {
    if (argc == 1) {
      automation::registerServer(ConnectClass(), win32::thisExecutable());
    } else if (argc == 2 && argv[1] == automation::embeddingArgument) {
      // The IDE loads its project before its first call; meanwhile the memory that a module
      // of the most lines the IDE holds takes here, read and given its headers and footers,
      // is readied.
      const std::jthread readying = vb::readyHeap(kHeapForTheLongestModule);
      automation::serveEmbedding(ConnectClass(), useCreatorsDisplay(desktop));
    } else {
      std::fprintf(stderr, "Quendrilax: unknown arguments; run it without any to register it\n");
      return 2;
    }
  } catch (const vb::Error& e) {
    std::fprintf(stderr, "Quendrilax: %s\n", e.what());
    return 1;
  }
  return 0;
}
