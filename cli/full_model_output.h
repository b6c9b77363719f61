// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the full model: its report, CSV or JSON, after nec2c's runs.
// Apart from the simple model's outputs, which the web edition shares and which run no
// program.
#pragma once

#include <string>

#include "cli/cli_request.h"

namespace levy::cli {

// The text to print, whole. Throws as RequestOutput does, AntennaError for an antenna that
// nec2c cannot be given (a usage error), and NecFailure when nec2c fails.
std::string FullModelOutput(const CliRequest& request);

}  // namespace levy::cli
