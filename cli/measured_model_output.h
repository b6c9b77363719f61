// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the measured model: its report, CSV or JSON, from the
// measurement file instead of nec2c.
#pragma once

#include <string>

#include "cli/cli_request.h"
#include "cli/full_model_output.h"

namespace levy::cli {

// The answer, held whole, and the CSV's note as the full model gives it. Throws ChoiceError
// for a file that does not read (naming the file and its line) and for a choice the
// measurement cannot answer, as FullModelOutput throws for the rest.
FullModelAnswer MeasuredModelOutput(const CliRequest& request);

}  // namespace levy::cli
