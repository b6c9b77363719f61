// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the full model: its report, CSV or JSON, after nec2c's runs.
// Apart from the simple model's outputs, which the web edition shares and which run no
// program.
#pragma once

#include <string>

#include "cli/cli_request.h"
#include "fullmodel/full_model.h"
#include "present/request_output.h"

namespace levy::cli {

struct FullModelAnswer {
    RequestAnswer answer;  // the CSV computed as it is written, any other format whole
    std::string note;      // for standard error: the CSV's warning, which no row can carry
};

// Every fault known before the answer is made. Throws as RequestAnswer does, AntennaError
// for an antenna that nec2c cannot be given (a usage error), NecFailure when nec2c fails,
// and CalculationError for a result that is not a number.
FullModelAnswer FullModelOutput(const CliRequest& request);

// One line per frequency: the verdict on a line already cut, --ligne-coupee; CR LF, as the
// report's.
std::string CutLineText(const FullModelAnalysis& analysis, double length);

}  // namespace levy::cli
