// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the measured model: its report, CSV or JSON, from the
// measurement file instead of nec2c.
#pragma once

#include <string>

#include "cli/cli_request.h"

namespace levy::cli {

// The text to print, whole. Throws ChoiceError for a file that does not read (naming the
// file and its line) and for a choice the measurement cannot answer, as FullModelOutput
// throws for the rest.
std::string MeasuredModelOutput(const CliRequest& request);

}  // namespace levy::cli
