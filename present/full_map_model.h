// SPDX-License-Identifier: GPL-3.0-or-later
// The map tab by the full model, computed without a display: each arm's feed points from
// the engine (kept, so that a change of the line, the balun or the tuner runs no engine),
// each cell shaded by its worst frequency's line loss where a line length suits every
// frequency, the recommended arm and line, and the readout under the pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "fullmodel/full_model_map.h"
#include "present/impedance_model.h"
#include "present/map_model.h"

namespace levy::present {

// What the engine is asked for: the same key, the same feed points.
struct FullMapKey {
    ArmSweep sweep;
    AntennaOptions antenna;
    std::vector<double> khz;

    friend bool operator==(const FullMapKey&, const FullMapKey&) = default;
};

// The last map's feed points, shared between the window and its calculations.
class FullMapFeedPoints {
public:
    std::optional<std::vector<std::vector<FeedPoint>>> Find(const FullMapKey& key) const;
    void Keep(FullMapKey key, std::vector<std::vector<FeedPoint>> points);

private:
    mutable std::mutex mutex_;
    std::optional<FullMapKey> key_;
    std::vector<std::vector<FeedPoint>> points_;
};

struct FullMapDetail {
    FullModelRequest request;
    std::vector<FullModelAnalysis> arms;  // in sweep order
    double lowestLossDb = 0.0;            // over the cells that suit
    double highestLossDb = 0.0;
    std::optional<std::size_t> recommendedArm;  // its row's recommended range is the line
    bool ranEngine = false;                     // false when the kept feed points answered
};

// "Carte : 37/81 bras"
std::string FullMapProgressText(std::size_t done, std::size_t total);

// As ComputeMap, by the full model with the impedance tab's antenna, line, balun and tuner.
// Cells hold, where a line length suits every frequency, 2 − the worst frequency's loss
// scaled from the lowest (2) to the highest (1); elsewhere 0. Stops at the stop token's
// request, and then returns a stale result. Never throws.
MapResult ComputeFullMap(const MainInputs& inputs, const CourbesOptions& options,
                         const ImpedanceOptions& own, const ArmSweep& sweep,
                         std::size_t gridColumns, std::size_t gridRows, FullMapFeedPoints& kept,
                         const MapEngine& engine, std::stop_token stop = {},
                         const MapProgress& progress = {});

// The same map from feed points solved elsewhere, in SolveMapFeedPoints' order, for a caller
// that runs the engine itself (the page). Never throws.
MapResult FullMapOfFeedPoints(const FullModelRequest& request, const ArmSweep& sweep,
                              const std::vector<std::vector<FeedPoint>>& points,
                              std::size_t gridColumns, std::size_t gridRows);

// "Bras 10,00 m, ligne 15,6 m", whether every frequency suits, and the frequency of the
// greatest loss with that loss.
std::string FullMapReadoutText(const MapResult& result, std::size_t arm, std::size_t sample);

// The legend of the shades, and the recommended pair.
std::string FullMapSummaryText(const MapResult& result);

}  // namespace levy::present
