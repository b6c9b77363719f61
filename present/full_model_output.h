// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for the full model: its report, CSV or JSON, after the engine's
// runs. The command line says which engine runs and how its progress is told.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "antenna/nec_run.h"
#include "fullmodel/full_model.h"
#include "present/request.h"
#include "present/request_output.h"

namespace levy::cli {

struct FullModelAnswer {
    RequestAnswer answer;  // the CSV computed as it is written, any other format whole
    std::string note;      // for standard error: the CSV's warning, which no row can carry
};

using Progress = std::function<void(std::size_t done, std::size_t total)>;

// The engine the full model runs, and who is told of each run (a single antenna) or of each
// arm (a map) as it ends; either may be empty.
struct EngineAccess {
    NecProgram program;
    Progress frequencyDone;
    Progress armDone;
};

// The full model's request for the command line's choices.
FullModelRequest FullModelRequestOf(const CliRequest& request);

// Every fault known before the answer is made. Throws as RequestAnswer does, AntennaError
// for an antenna that nec2c cannot be given (a usage error), NecFailure when nec2c fails,
// and CalculationError for a result that is not a number.
FullModelAnswer FullModelOutput(const CliRequest& request, const EngineAccess& engine);

// "crête à 100 W : C1 123 V 0.89 A 0.01 W, self 845 V 3.10 A 3.20 W, C2 9 V 0.19 A 0.00 W,
// ligne 845 V": each part's peak voltage and current, and the power it burns.
std::string StressText(const NetworkMatch& match, double watts);

// The rating that refuses a point: "tenue de C2 dépassée".
std::string LimitText(RatedPart part);

// One line per frequency: the verdict on a line already cut, --ligne-coupee; CR LF, as the
// report's. With a network's setting, a second line of its parts' peaks.
std::string CutLineText(const FullModelAnalysis& analysis, double length);

}  // namespace levy::cli
