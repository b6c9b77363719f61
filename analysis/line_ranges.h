// SPDX-License-Identifier: GPL-3.0-or-later
// From the runs of suitable lengths to what a user cuts: each range with its centre, its
// tolerance and its weakest column, and the recommended range. One rule for every model.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "fast/match_runs.h"

namespace levy {

struct LineRange {
    std::size_t first = 0;  // sample indices, last included
    std::size_t last = 0;
    std::size_t centre = 0;
    double tolerance = 0.0;                    // metres either side of the centre that still suit
    std::optional<std::size_t> weakestColumn;  // none without columns
    double weakestFactor = 0.0;                // the proxy's factor, or the full model's margin
};

// The weakest column at a length, the first in column order on a tie, with its measure
// (the lower, the weaker).
struct Weakest {
    std::optional<std::size_t> column;  // none without columns
    double measure = 0.0;
};

using WeakestAt = std::function<Weakest(double length)>;

struct RangeChoice {
    std::vector<LineRange> ranges;
    std::optional<std::size_t> recommended;  // index into ranges
};

// N + 1 samples with N = max(0, floor(max * 10 + 1e-6)): every length up to the maximum,
// which the report may overstep by one step; never more than the examined lengths.
std::size_t SampleCount(double maxLineLength, std::size_t examined);

// Adds the examined length at index, after every one before it, to the runs.
void ExtendRuns(std::vector<MatchRun>& runs, std::size_t index);

// The runs cut at the last sample.
std::vector<MatchRun> CutAtSamples(std::span<const MatchRun> runs, std::size_t sampleCount);

// A range per run of samples: its centre at first + ⌊(count − 1) / 2⌋, its tolerance the
// smaller distance from the centre to its ends, its weakest column at the centre; the
// recommended range is the one with the most lengths, the earliest on a tie.
RangeChoice FormRanges(std::span<const double> lengths, std::span<const MatchRun> sampleRuns,
                       const WeakestAt& weakestAt);

}  // namespace levy
