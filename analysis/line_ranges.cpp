// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/line_ranges.h"

#include <algorithm>
#include <cmath>

namespace levy {
namespace {

LineRange RangeOf(std::span<const double> lengths, MatchRun run, const WeakestAt& weakestAt) {
    LineRange range;
    range.first = run.first;
    range.last = run.last;
    range.centre = range.first + (range.last - range.first) / 2;
    const double centre = lengths[range.centre];
    range.tolerance = std::min(centre - lengths[range.first], lengths[range.last] - centre);
    const Weakest weakest = weakestAt(centre);
    range.weakestColumn = weakest.column;
    range.weakestFactor = weakest.measure;
    return range;
}

}  // namespace

std::size_t SampleCount(double maxLineLength, std::size_t examined) {
    const double steps = std::floor(maxLineLength * 10.0 + 1e-6);
    if (!(steps > 0.0)) {
        return 1;
    }
    return std::min(static_cast<std::size_t>(steps) + 1, examined);
}

void ExtendRuns(std::vector<MatchRun>& runs, std::size_t index) {
    if (!runs.empty() && runs.back().last + 1 == index) {
        runs.back().last = index;
    } else {
        runs.push_back({index, index});
    }
}

std::vector<MatchRun> CutAtSamples(std::span<const MatchRun> runs, std::size_t sampleCount) {
    std::vector<MatchRun> cut;
    for (MatchRun run : runs) {
        if (run.first < sampleCount) {
            run.last = std::min(run.last, sampleCount - 1);
            cut.push_back(run);
        }
    }
    return cut;
}

RangeChoice FormRanges(std::span<const double> lengths, std::span<const MatchRun> sampleRuns,
                       const WeakestAt& weakestAt) {
    RangeChoice choice;
    for (const MatchRun& run : sampleRuns) {
        choice.ranges.push_back(RangeOf(lengths, run, weakestAt));
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i < choice.ranges.size(); ++i) {
        const LineRange& range = choice.ranges[i];
        if (!choice.recommended || range.last - range.first > longest) {
            choice.recommended = i;
            longest = range.last - range.first;
        }
    }
    return choice;
}

}  // namespace levy
