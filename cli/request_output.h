// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for a request: the report the window would show, the analysis
// in one of its formats, or the map of arms.
#pragma once

#include <string>

#include "cli/cli_request.h"

namespace levy::cli {

// The text to print, whole, so that a failure prints nothing. Throws CalculationError for
// the report's own faults, ChoiceError or AntennaError for a choice that cannot be analysed
// (a usage error), and NecFailure when nec2c fails.
std::string RequestOutput(const CliRequest& request);

}  // namespace levy::cli
