// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for a request: the report the window would show, the analysis
// in one of its formats, or the map of arms.
#pragma once

#include <string>

#include "cli/cli_request.h"

namespace levy::cli {

// The text to print for the simple model, whole, so that a failure prints nothing. Throws
// CalculationError for the report's own faults and ChoiceError for a choice that cannot be
// analysed (a usage error). The full model's is FullModelOutput (cli/full_model_output.h).
std::string RequestOutput(const CliRequest& request);

// The plan of the whole-band mode, none outside it.
std::optional<BandPlan> WholeBandOf(const CliRequest& request);

// The report's line ends as the user asked for them.
std::string AsPrinted(const std::string& report, bool crlf);

}  // namespace levy::cli
