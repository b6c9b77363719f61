// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of suitable lengths for columns whose phase spans an interval (whole bands,
// uncertain velocity factors), at the speed of their boundaries.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "fast/match_runs.h"
#include "fast/span_factor.h"

namespace levy {

struct SpanColumnsInputs {
    std::vector<PhaseCorner> corners;  // the same for every column
    double piValue = 0.0;
    double threshold = 0.0;
    std::vector<ColumnWavelengths> columns;
};

// The runs of consecutive indices among 0..count-1 where every column's truncated factor,
// floor(LeastSineMagnitude(SpanOfPhases(..., s_i)) * 100) / 100, reaches the threshold.
// Without a column every index matches. std::nullopt when the prediction cannot be trusted
// (a phase could fault or lies beyond 2^36, a corner or a wavelength beyond [2^-400, 2^400],
// a threshold above 0.999, corners or edges of different signs): the caller then evaluates
// every factor. lengths: the examined lengths when the caller holds them (LineLengthAt
// otherwise).
std::optional<std::vector<MatchRun>> PredictSpanMatchRuns(const SpanColumnsInputs& inputs,
                                                          std::size_t count,
                                                          std::span<const double> lengths = {});

}  // namespace levy
