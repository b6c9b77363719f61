// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/full_model_map_output.h"

#include "analysis/analysis.h"
#include "antenna/feed_point_disk_cache.h"
#include "calc/calculation_error.h"
#include "formats/arm_map_csv.h"
#include "fullmodel/full_model_map.h"
#include "problems/problem.h"

namespace levy::cli {
// Dereferences request.armSweep, so it may be called only for a request that has one, as
// FullModelOutput does. The format is refused before anything is computed.
std::string FullModelMapOutput(const CliRequest& request, const FullModelRequest& full,
                               const EngineAccess& engine) {
    if (request.format == OutputFormat::Json) {
        throw ChoiceError(Issue::ArmMapIsCsvOnly);
    }
    // A maximum beyond the bound is the calculation's own fault, which the analysis raises.
    if (full.inputs.maxLineLength <= kMaxAdmittedLineLength) {
        CheckFullMapSize(full, *request.armSweep);
    }
    // The cache must outlive the solve, which is handed its address. The empty stop token below
    // can never ask for a stop, so the map runs to its end or throws.
    FeedPointDiskCache disk(DefaultCacheFolder(), EngineIdentity(engine.program.path));
    const std::vector<std::vector<FeedPoint>> feedPoints =
        SolveMapFeedPoints(full, *request.armSweep, {engine.program, &disk}, {{}, engine.armDone});
    return ArmMapCsv(MapAtTuner(full, *request.armSweep, feedPoints));
}

}  // namespace levy::cli
