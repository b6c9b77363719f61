// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/full_model_map_output.h"

#include <unistd.h>

#include <iostream>

#include "analysis/analysis.h"
#include "antenna/engine_lookup.h"
#include "calc/calculation_error.h"
#include "formats/arm_map_csv.h"
#include "fullmodel/full_model_map.h"
#include "problems/problem.h"

namespace levy::cli {
namespace {

// "Carte : 37/81 bras", written over itself, and the line ended once every arm is done.
void TellArms(std::size_t done, std::size_t total) {
    std::cerr << "\rCarte : " << done << '/' << total << " bras" << (done == total ? "\n" : "")
              << std::flush;
}

}  // namespace

std::string FullModelMapOutput(const CliRequest& request, const FullModelRequest& full) {
    if (request.format == OutputFormat::Json) {
        throw ChoiceError(Issue::ArmMapIsCsvOnly);
    }
    // A maximum beyond the bound is the calculation's own fault, which the analysis raises.
    if (full.inputs.maxLineLength <= kMaxAdmittedLineLength) {
        CheckFullMapSize(full, *request.armSweep);
    }
    const NecProgram program = ProjectEngine();
    FeedPointDiskCache disk(DefaultCacheFolder(), EngineIdentity(program.path));
    RunControl control;
    if (isatty(STDERR_FILENO) == 1) {
        control.progress = TellArms;
    }
    const std::vector<std::vector<FeedPoint>> feedPoints =
        SolveMapFeedPoints(full, *request.armSweep, {program, &disk}, control);
    return ArmMapCsv(MapAtTuner(full, *request.armSweep, feedPoints));
}

}  // namespace levy::cli
