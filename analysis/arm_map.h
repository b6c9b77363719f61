// SPDX-License-Identifier: GPL-3.0-or-later
// Which arm and which line together suit every chosen band: the analysis of every arm
// length of a sweep, with the line inputs held.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/analysis.h"

namespace levy {

// Whole centimetres, so that each arm is exactly the double that its text in metres reads as.
struct ArmSweep {
    long long firstCm = 0;
    long long lastCm = 0;
    long long stepCm = 1;

    std::size_t ArmCount() const;
    // The double that the arm's text in metres, "10.05", reads as.
    double ArmLength(std::size_t index) const;

    friend bool operator==(const ArmSweep&, const ArmSweep&) = default;
};

inline constexpr std::size_t kMostArms = 10000;
// Far beyond any antenna, and far below where hundredths of a metre stop being distinct
// doubles (2^46 m), so that every arm of a sweep is its own.
inline constexpr long long kLongestSweptArmCm = 100'000'000;

struct ArmRow {
    double armLength = 0.0;
    std::vector<MatchRun> runs;  // over the samples only
    std::optional<LineRange> recommended;
    std::size_t suitableCount = 0;  // samples that suit every column
};

struct ArmMap {
    std::vector<double> lengths;  // the samples, shared by every arm
    std::vector<ArmRow> rows;
};

// Throws ChoiceError, naming the limit, when the map of this sweep has more factors than
// kMostFactors: arms × lengths up to the maximum × columns. maxLineLength at most 10000 m.
void CheckMapSize(const AnalysisRequest& request, const ArmSweep& sweep);

// request.inputs.armLength is ignored: each arm of the sweep stands in for it.
// Throws as Analyse does, for the first arm that meets a fault.
ArmMap MapArms(const AnalysisRequest& request, const ArmSweep& sweep);

}  // namespace levy
