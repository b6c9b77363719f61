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
#include "fast/span_runs.h"
#include "problems/problem.h"

namespace levy {
namespace {

// Lengths evaluated at a time when every factor is kept: their common terms stay in cache.
constexpr std::size_t kBlockCells = 1 << 14;

double ReadBox(CalculationState& state, const std::string& text) {
    PlainTextBox box(text);
    return ReadInputBox(state, box);
}

// The runs without computing every factor, where the boundary engine can tell them exactly.
std::optional<std::vector<MatchRun>> PredictedRuns(const AnalysisRequest& request,
                                                   const ColumnFactors& factors,
                                                   std::span<const double> lengths) {
    if (factors.OnlyPointColumns()) {
        PointColumnsInputs inputs{.armLength = request.inputs.armLength,
                                  .wireVelocityFactor = request.inputs.wireVelocityFactor,
                                  .lineVelocityFactor = request.inputs.lineVelocityFactor,
                                  .piValue = kPiValue,
                                  .threshold = request.threshold,
                                  .wavelengths = {}};
        for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
            inputs.wavelengths.push_back(factors.Wavelengths(column).low);
        }
        return PredictMatchRuns(inputs, lengths.size(), lengths);
    }
    SpanColumnsInputs inputs{.corners = {factors.Corners().begin(), factors.Corners().end()},
                             .piValue = kPiValue,
                             .threshold = request.threshold,
                             .columns = {}};
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        inputs.columns.push_back(factors.Wavelengths(column));
    }
    return PredictSpanMatchRuns(inputs, lengths.size(), lengths);
}

// Where nothing could be predicted: once no factor can fault, a column whose phases are the
// same at every length is settled once, and each length at the first column that falls
// short; otherwise every factor is evaluated, so that the fault is raised.
std::vector<MatchRun> ExactRuns(const AnalysisRequest& request, const ColumnFactors& factors,
                                std::span<const double> lengths) {
    const bool cannotFault = factors.CannotFaultBetween(lengths.front(), lengths.back());
    std::vector<std::size_t> varying;
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        if (!cannotFault || !factors.ConstantBetween(column, lengths.front(), lengths.back())) {
            varying.push_back(column);
        } else if (!(factors.At(column, lengths.front()) >= request.threshold)) {
            return {};
        }
    }
    std::vector<MatchRun> runs;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        bool all = true;
        for (const std::size_t column : varying) {
            if (!(factors.At(column, lengths[i]) >= request.threshold)) {
                all = false;
                if (cannotFault) {
                    break;
                }
            }
        }
        if (all) {
            ExtendRuns(runs, i);
        }
    }
    return runs;
}

// Every factor at every examined length through the reference, one length after another.
void EvaluateEveryFactorExactly(const AnalysisRequest& request, const ColumnFactors& factors,
                                Analysis& analysis) {
    const std::size_t columns = factors.ColumnCount();
    if (request.withFactors) {
        analysis.hundredths.resize(analysis.sampleCount * columns);
    }
    for (std::size_t i = 0; i < analysis.lengths.size(); ++i) {
        const double length = analysis.lengths[i];
        bool all = true;
        for (std::size_t column = 0; column < columns; ++column) {
            const double factor = factors.At(column, length);
            if (request.withFactors && i < analysis.sampleCount) {
                analysis.hundredths[column * analysis.sampleCount + i] =
                    static_cast<std::uint8_t>(std::lround(factor * 100));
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

// Every factor at every examined length, a block of lengths at a time, kept for the samples.
void EvaluateEveryFactor(const AnalysisRequest& request, const ColumnFactors& factors,
                         Analysis& analysis) {
    const std::size_t columns = factors.ColumnCount();
    const std::size_t count = analysis.lengths.size();
    // The lengths beyond the samples are evaluated too: a fault there is a fault.
    std::vector<std::uint8_t> all(count * columns);
    const std::size_t block =
        std::max<std::size_t>(1, kBlockCells / std::max<std::size_t>(columns, 1));
    ColumnFactors::Scratch scratch;
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t rows = std::min(block, count - first);
        factors.HundredthsAt(std::span(analysis.lengths).subspan(first, rows), all.data() + first,
                             count, scratch);
    }
    std::vector<std::uint8_t> suits(count, 1);
    for (std::size_t column = 0; column < columns; ++column) {
        for (std::size_t i = 0; i < count; ++i) {
            suits[i] &=
                static_cast<std::uint8_t>(all[column * count + i] / 100.0 >= request.threshold);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (suits[i] != 0) {
            ExtendRuns(analysis.runs, i);
        }
    }
    analysis.hundredths.resize(analysis.sampleCount * columns);
    for (std::size_t column = 0; column < columns; ++column) {
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(column * count), analysis.sampleCount,
                    analysis.hundredths.begin() +
                        static_cast<std::ptrdiff_t>(column * analysis.sampleCount));
    }
}

void FindRanges(const ColumnFactors& factors, Analysis& analysis) {
    RangeChoice choice =
        FormRanges(analysis.lengths, analysis.SampleRuns(),
                   [&factors](double length) { return WeakestColumn(factors, length); });
    analysis.ranges = std::move(choice.ranges);
    analysis.recommended = choice.recommended;
}

using Evaluation = void (*)(const AnalysisRequest&, const ColumnFactors&, Analysis&);

Analysis AnalyseWith(const AnalysisRequest& request, std::vector<double> examinedLengths,
                     Evaluation evaluation) {
    const LineInputs& inputs = request.inputs;
    CheckUncertainty(inputs, request.uncertainty);
    const ColumnFactors factors(inputs, request.uncertainty, request.columns);
    Analysis analysis;
    analysis.columns = request.columns;
    analysis.lengths = std::move(examinedLengths);
    analysis.sampleCount = SampleCount(inputs.maxLineLength, analysis.lengths.size());
    evaluation(request, factors, analysis);
    // The report rounds its maximum whether or not it prints it, and may overflow there.
    RoundReport(inputs.maxLineLength);
    FindRanges(factors, analysis);
    return analysis;
}

void Evaluate(const AnalysisRequest& request, const ColumnFactors& factors, Analysis& analysis) {
    if (request.withFactors) {
        EvaluateEveryFactor(request, factors, analysis);
    } else {
        analysis.runs = SuitableRuns(request, factors, analysis.lengths);
    }
}

}  // namespace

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

std::size_t FactorCount(const AnalysisRequest& request, std::size_t arms) {
    const double max = request.inputs.maxLineLength;
    const std::size_t samples =
        SampleCount(max, std::max<std::size_t>(ExaminedLengthCount(max), 1));
    return arms * samples * request.columns.size();
}

void CheckAnalysisSize(const AnalysisRequest& request) {
    const std::size_t factors = FactorCount(request);
    if (factors > kMostFactors) {
        const std::size_t columns = request.columns.size();
        throw ChoiceError({Issue::AnalysisTooLarge,
                           Quantity::None,
                           {},
                           {columns, factors / columns, factors, kMostFactors}});
    }
}

std::vector<MatchRun> SuitableRuns(const AnalysisRequest& request, const ColumnFactors& factors,
                                   std::span<const double> lengths) {
    if (std::optional<std::vector<MatchRun>> runs = PredictedRuns(request, factors, lengths)) {
        return std::move(*runs);
    }
    return ExactRuns(request, factors, lengths);
}

std::vector<double> ExaminedLengths(double maxLineLength) {
    if (maxLineLength > kMaxAdmittedLineLength) {
        throw CalculationError(Fault::MaxLineLengthTooLarge);
    }
    const std::size_t count = std::max<std::size_t>(ExaminedLengthCount(maxLineLength), 1);
    // The running sum itself, which LineLengthAt equals bit for bit.
    std::vector<double> lengths(count);
    for (std::size_t i = 1; i < count; ++i) {
        lengths[i] = lengths[i - 1] + 0.1;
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
    return AnalyseWith(request, std::move(examinedLengths), Evaluate);
}

Analysis AnalyseExactly(const AnalysisRequest& request) {
    return AnalyseWith(request, ExaminedLengths(request.inputs.maxLineLength),
                       EvaluateEveryFactorExactly);
}

std::string AnalysisReport(const Analysis& analysis, double maxLineLength) {
    return ReportOfRuns(analysis.runs, analysis.lengths.size(), maxLineLength);
}

}  // namespace levy
