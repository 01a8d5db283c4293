/*
 * Supplies the add-in's version record, built by value from constants.
 */
#include "quendrilax/ui/version.h"

namespace quendrilax {

win32::VersionInfo ProgramVersion() { return {"Quendrilax", 1, 0, 15, "Copyright (C) 2026 The Quendrilax Project"}; }

}  // namespace quendrilax
