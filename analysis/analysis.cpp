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
Weakest WeakestColumn(const ColumnFactors& factors, double length) {
    Weakest weakest;
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        const double factor = factors.At(column, length);
        if (!weakest.column || factor < weakest.measure) {
            weakest.column = column;
            weakest.measure = factor;
        }
    }
    return weakest;
}

void FindRanges(const ColumnFactors& factors, Analysis& analysis) {
    RangeChoice choice =
        FormRanges(analysis.lengths, analysis.SampleRuns(),
                   [&factors](double length) { return WeakestColumn(factors, length); });
    analysis.ranges = std::move(choice.ranges);
    analysis.recommended = choice.recommended;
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
    return CutAtSamples(runs, sampleCount);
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
