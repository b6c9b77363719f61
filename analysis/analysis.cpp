// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "calc/input_box.h"
#include "calc/line_scan.h"
#include "fast/boundary_scan.h"
#include "fast/line_lengths.h"

namespace levy {
namespace {

double ReadBox(CalculationState& state, const std::string& text) {
    PlainTextBox box(text);
    return ReadInputBox(state, box);
}

// N + 1 samples with N = max(0, floor(max * 10 + 1e-6)): every length up to the maximum,
// which the report may overstep by one step.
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

bool OnlyExactSingleFrequencies(const AnalysisRequest& request) {
    return request.uncertainty.wire == 0.0 && request.uncertainty.line == 0.0 &&
           std::all_of(request.columns.begin(), request.columns.end(),
                       [](const Column& column) { return column.IsSingleFrequency(); });
}

// The runs without computing every factor, where the boundary scan can tell them exactly.
std::optional<std::vector<MatchRun>> PredictedRuns(const AnalysisRequest& request,
                                                   std::span<const double> lengths) {
    if (request.withFactors || !OnlyExactSingleFrequencies(request)) {
        return std::nullopt;
    }
    PointColumnsInputs inputs{.armLength = request.inputs.armLength,
                              .wireVelocityFactor = request.inputs.wireVelocityFactor,
                              .lineVelocityFactor = request.inputs.lineVelocityFactor,
                              .piValue = kPiValue,
                              .threshold = request.threshold,
                              .wavelengths = {}};
    for (const Column& column : request.columns) {
        inputs.wavelengths.push_back(kSpeedConstant / column.lowKhz);
    }
    return PredictMatchRuns(inputs, lengths.size(), lengths);
}

void EvaluateEveryFactor(const AnalysisRequest& request, const ColumnFactors& factors,
                         Analysis& analysis) {
    const std::size_t columns = factors.ColumnCount();
    if (request.withFactors) {
        analysis.factors.reserve(analysis.sampleCount * columns);
    }
    for (std::size_t i = 0; i < analysis.lengths.size(); ++i) {
        const double length = analysis.lengths[i];
        bool all = true;
        for (std::size_t column = 0; column < columns; ++column) {
            const double factor = factors.At(column, length);
            if (request.withFactors && i < analysis.sampleCount) {
                analysis.factors.push_back(factor);
            }
            if (!(factor >= request.threshold)) {
                all = false;
            }
        }
        if (all) {
            ExtendRuns(analysis.runs, i);
        }
    }
}

// The weakest column, the first in list order on a tie.
void FindWeakest(const ColumnFactors& factors, double length, LineRange& range) {
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        const double factor = factors.At(column, length);
        if (!range.weakestColumn || factor < range.weakestFactor) {
            range.weakestColumn = column;
            range.weakestFactor = factor;
        }
    }
}

// run: over the samples only.
LineRange RangeOf(const Analysis& analysis, const ColumnFactors& factors, MatchRun run) {
    LineRange range;
    range.first = run.first;
    range.last = run.last;
    range.centre = range.first + (range.last - range.first) / 2;
    const double centre = analysis.lengths[range.centre];
    range.tolerance =
        std::min(centre - analysis.lengths[range.first], analysis.lengths[range.last] - centre);
    FindWeakest(factors, centre, range);
    return range;
}

void FindRanges(const ColumnFactors& factors, Analysis& analysis) {
    for (const MatchRun& run : analysis.SampleRuns()) {
        analysis.ranges.push_back(RangeOf(analysis, factors, run));
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i < analysis.ranges.size(); ++i) {
        const LineRange& range = analysis.ranges[i];
        if (!analysis.recommended || range.last - range.first > longest) {
            analysis.recommended = i;
            longest = range.last - range.first;
        }
    }
}

}  // namespace

std::vector<double> ExaminedLengths(double maxLineLength) {
    if (maxLineLength > kMaxAdmittedLineLength) {
        throw CalculationError(Fault::MaxLineLengthTooLarge);
    }
    const std::size_t count = std::max<std::size_t>(ExaminedLengthCount(maxLineLength), 1);
    std::vector<double> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        lengths[i] = LineLengthAt(i);
    }
    return lengths;
}

LineInputs ReadLineInputs(const BoxTexts& texts) {
    CalculationState state;
    LineInputs inputs;
    inputs.wireVelocityFactor = ReadBox(state, texts.wireVelocityFactor);
    inputs.armLength = ReadBox(state, texts.armLength);
    inputs.lineVelocityFactor = ReadBox(state, texts.lineVelocityFactor);
    inputs.maxLineLength = ReadBox(state, texts.maxLineLength);
    return inputs;
}

std::vector<MatchRun> Analysis::SampleRuns() const {
    std::vector<MatchRun> cut;
    for (MatchRun run : runs) {
        if (run.first < sampleCount) {
            run.last = std::min(run.last, sampleCount - 1);
            cut.push_back(run);
        }
    }
    return cut;
}

bool Analysis::SampleMatches(std::size_t sample) const {
    return std::any_of(runs.begin(), runs.end(), [sample](const MatchRun& run) {
        return run.first <= sample && sample <= run.last;
    });
}

Analysis Analyse(const AnalysisRequest& request) {
    return Analyse(request, ExaminedLengths(request.inputs.maxLineLength));
}

Analysis Analyse(const AnalysisRequest& request, std::vector<double> examinedLengths) {
    const LineInputs& inputs = request.inputs;
    CheckUncertainty(inputs, request.uncertainty);
    const ColumnFactors factors(inputs, request.uncertainty, request.columns);
    Analysis analysis;
    analysis.columns = request.columns;
    analysis.lengths = std::move(examinedLengths);
    analysis.sampleCount = SampleCount(inputs.maxLineLength, analysis.lengths.size());
    if (std::optional<std::vector<MatchRun>> runs = PredictedRuns(request, analysis.lengths)) {
        analysis.runs = std::move(*runs);
    } else {
        EvaluateEveryFactor(request, factors, analysis);
    }
    // The report rounds its maximum whether or not it prints it, and may overflow there.
    RoundReport(inputs.maxLineLength);
    FindRanges(factors, analysis);
    return analysis;
}

std::string AnalysisReport(const Analysis& analysis, double maxLineLength) {
    return ReportOfRuns(analysis.runs, analysis.lengths.size(), maxLineLength);
}

}  // namespace levy
