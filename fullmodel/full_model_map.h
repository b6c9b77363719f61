// SPDX-License-Identifier: GPL-3.0-or-later
// The full model over a sweep of arms: which arm and which line together let the tuner match
// every frequency. As the single arm, in two stages: the engine for every arm's feed points
// (slow; several arms at once, through the disk cache), then each arm at the tuner (fast),
// which a change of the line, the balun or the tuner redoes alone.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/arm_map.h"
#include "antenna/feed_point_disk_cache.h"
#include "fullmodel/full_model.h"

namespace levy {

struct MapEngine {
    // Its parallelRuns is how many arms are solved at once, each arm's runs one after the
    // other (0: one arm per processor), which keeps every processor busy to the last arm.
    NecProgram program;
    FeedPointDiskCache* disk = nullptr;  // none: nothing kept between programs
};

// The request with the sweep's arm in place of its own.
FullModelRequest ArmRequest(const FullModelRequest& request, double armLength);

// Throws ChoiceError, naming the limit, when the map has more than kMostFactors points at
// the tuner: arms × lengths up to the maximum × evaluated frequencies. maxLineLength at
// most 10000 m.
void CheckFullMapSize(const FullModelRequest& request, const ArmSweep& sweep);

// Per arm, in sweep order, one feed point per evaluated frequency, as SolveFeedPoints gives
// them for that arm. Every arm is checked before any run, and throws as CheckFullModel does
// for the first at fault; then NecFailure or NecCancelled. Progress counts arms, from 0 of
// all, and is called from the engine's threads, one call at a time.
std::vector<std::vector<FeedPoint>> SolveMapFeedPoints(const FullModelRequest& request,
                                                       const ArmSweep& sweep,
                                                       const MapEngine& engine,
                                                       const RunControl& control = {});

// One arm's row as the proxy map has it, from that arm's analysis at the tuner.
ArmRow ArmRowOf(const FullModelAnalysis& analysis, double armLength);

// The fast stage, for feed points SolveMapFeedPoints gave for the same antenna, sweep and
// frequencies. Throws as AnalyseAtTuner does.
ArmMap MapAtTuner(const FullModelRequest& request, const ArmSweep& sweep,
                  std::span<const std::vector<FeedPoint>> feedPoints);

}  // namespace levy
