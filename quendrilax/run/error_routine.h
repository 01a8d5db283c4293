#pragma once
// The error routine ShowError, which the default footers of event procedures call: whether a
// project declares it, and what the add-in's status line says when a project it processed
// lacks it.

#include <string_view>

#include "platform/ide/files/project.h"

namespace run {

// Part of the status line the add-in shows after processing a module whose footers call
// ShowError where no module of the project declares it.
inline constexpr std::string_view kNoErrorRoutine = "The project declares no ShowError";

// Whether a module of the project declares a Sub or Function ShowError.
bool declaresErrorRoutine(const ide::Project& project);

}  // namespace run
