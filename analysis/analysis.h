// SPDX-License-Identifier: GPL-3.0-or-later
// How well every chosen band suits at every examined line length, where each range of
// suitable lengths is best cut, and which length to recommend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_columns.h"
#include "analysis/column_factor.h"
#include "analysis/line_ranges.h"
#include "calc/calculation_state.h"
#include "fast/match_runs.h"

namespace levy {

// The four box texts, as the user typed them.
struct BoxTexts {
    std::string wireVelocityFactor;
    std::string armLength;
    std::string lineVelocityFactor;
    std::string maxLineLength;
};

// Commas become points and each text is read as the window reads its box, in the window's
// order. Throws CalculationError when a number is too large for a double.
LineInputs ReadLineInputs(const BoxTexts& texts);

struct AnalysisRequest {
    LineInputs inputs;
    double threshold = kLowImpedanceThreshold;
    std::vector<Column> columns;
    FactorUncertainty uncertainty;
    bool withFactors = true;  // every factor at every sample, for a table or a chart
};

struct Analysis {
    std::vector<Column> columns;
    // The lengths the report examines, s_0 = 0 and each the running sum of 0.1 steps; the
    // samples are the first sampleCount of them, up to the maximum.
    std::vector<double> lengths;
    std::size_t sampleCount = 0;
    std::vector<MatchRun> runs;  // over every examined length
    // When asked for, every factor as whole hundredths: sample i, column j at
    // j * sampleCount + i.
    std::vector<std::uint8_t> hundredths;
    std::vector<LineRange> ranges;
    std::optional<std::size_t> recommended;  // index into ranges

    // Truncated to two decimals, bit for bit ColumnFactors::At.
    double Factor(std::size_t sample, std::size_t column) const {
        return hundredths[column * sampleCount + sample] / 100.0;
    }
    // The runs cut at the last sample.
    std::vector<MatchRun> SampleRuns() const;
    bool SampleMatches(std::size_t sample) const;
};

// Throws CalculationError with the report's own faults (a velocity factor of 0 with a
// column, an overflow, a maximum above 10000 m) and ChoiceError for an uncertainty that
// cannot be used. Without factors, the runs come from the boundary engine wherever it can
// prove them, and from the exact evaluation elsewhere.
Analysis Analyse(const AnalysisRequest& request);

// The reference that Analyse must equal in every field: every factor at every examined
// length through ColumnFactors::At, whatever the request.
Analysis AnalyseExactly(const AnalysisRequest& request);

// The lengths the report examines for a maximum: 0 at least, which it examines before its
// loop. Throws CalculationError for a maximum above 10000 m.
std::vector<double> ExaminedLengths(double maxLineLength);

// The same, for callers that analyse many inputs of one maximum: examinedLengths must be
// ExaminedLengths(request.inputs.maxLineLength).
Analysis Analyse(const AnalysisRequest& request, std::vector<double> examinedLengths);

// A request computes a factor per column and per examined length (and per arm, for a map):
// beyond this many, one whose factors cannot all be predicted takes minutes, and its CSV
// gigabytes. The 13 bands and 1000 more frequencies to 10000 m make 101 million.
inline constexpr std::size_t kMostFactors = 150'000'000;

// The lengths up to the maximum times the columns, and times arms.
std::size_t FactorCount(const AnalysisRequest& request, std::size_t arms = 1);

// Throws ChoiceError, naming the limit, when the analysis has more than kMostFactors factors.
// request.inputs.maxLineLength at most 10000 m.
void CheckAnalysisSize(const AnalysisRequest& request);

// The steps of an analysis, for callers that analyse many inputs of one maximum (the map).

// The runs over every examined length, as Analyse finds them without factors. Throws the
// report's factor faults.
std::vector<MatchRun> SuitableRuns(const AnalysisRequest& request, const ColumnFactors& factors,
                                   std::span<const double> lengths);

// The weakest column at a length, the first in list order on a tie, with its factor.
Weakest WeakestColumn(const ColumnFactors& factors, double length);

// The report's text for the analysis' verdicts, in the report's own layout: what the
// report says for these inputs when the columns are the list items' exact factors.
std::string AnalysisReport(const Analysis& analysis, double maxLineLength);

}  // namespace levy
