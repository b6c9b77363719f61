// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints when asked for more than the report: the analysis in one of its
// formats, or the map of arms.
#pragma once

#include <string>

#include "cli_request.h"

namespace levy::cli {

// Any format but the report, another frequency, the whole band, an uncertainty or a map.
bool AsksForAnalysis(const CliRequest& request);

// The text to print. Throws CalculationError for the report's own faults and ChoiceError
// for a choice that cannot be analysed (a usage error).
std::string AnalysisOutput(const CliRequest& request);

}  // namespace levy::cli
