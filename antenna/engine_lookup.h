// SPDX-License-Identifier: GPL-3.0-or-later
// Which engine the programs run: the one LEVYLINE_NEC2C names (tests, a user's own build),
// otherwise the project's own, in the package's private library folder beside the program.
#pragma once

#include <filesystem>

#include "antenna/nec_run.h"

namespace levy {

inline constexpr const char* kEngineVariable = "LEVYLINE_NEC2C";

// From the variable's value (null when unset) and the running program's file: a value
// without a slash is looked up in PATH; an empty one counts as unset.
NecProgram EngineFor(const char* variable, const std::filesystem::path& program);

// The same for this process.
NecProgram ProjectEngine();

}  // namespace levy
