// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the measured model: its report, CSV or JSON, from the
// measurement file instead of NEC-2.
#pragma once

#include <string>

#include "present/full_model_output.h"
#include "present/request.h"

namespace levy::cli {

// The answer, held whole, and the CSV's note as the full model gives it. Throws ChoiceError
// for a file that does not read (naming the file and its line) and for a choice the
// measurement cannot answer, as FullModelOutput throws for the rest.
FullModelAnswer MeasuredModelOutput(const CliRequest& request);

}  // namespace levy::cli
