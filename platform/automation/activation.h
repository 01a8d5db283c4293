#pragma once
// Creating an object by its programmatic identifier, as VB's CreateObject does with a local
// server. HKEY_CLASSES_ROOT\PROGID\CLSID names the class id, and
// HKEY_CLASSES_ROOT\CLSID\{...}\LocalServer32 the server's executable as a Windows path.
// The server is started with the argument "-Embedding" and one end of a private channel as
// its descriptor 3, which the environment variable QX_AUTOMATION_CHANNEL names; the first
// object the server offers on it is its class factory, asked for an instance of the class.
// The server process is nobody's child: it ends when its channel closes. Its creator knows its
// process id, so that it tells an ended server at once (channel.h, isCutOff).

#include <string_view>

#include "platform/runtime/variant.h"

namespace automation {

constexpr std::string_view embeddingArgument = "-Embedding";
constexpr const char* channelVariable = "QX_AUTOMATION_CHANNEL";
constexpr int channelDescriptor = 3;

// 429 for a programmatic identifier or class that is not registered, and for a server that
// cannot be started or does not hand out the object. The server is offered offer at its start
// (its creator's display, through which it shows its windows).
vb::Variant CreateObject(std::string_view progId, const vb::Variant& offer = vb::Variant::nothing());

}  // namespace automation
