#pragma once
// The add-in's version information, as its executable carries it.

#include "platform/win32/app.h"

namespace quendrilax {

// Product name "Quendrilax", version 1.0.15, and the copyright text.
win32::VersionInfo ProgramVersion();

}  // namespace quendrilax
