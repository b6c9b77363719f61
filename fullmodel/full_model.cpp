// SPDX-License-Identifier: GPL-3.0-or-later
#include "fullmodel/full_model.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "fast/line_lengths.h"

namespace levy {
namespace {

bool IsFinite(double value) {
    return std::isfinite(value);
}

void CheckLineFactor(double factor) {
    if (!(IsFinite(factor) && factor >= kSlowestLineVelocityFactor && factor <= 1.0)) {
        throw ChoiceError(
            "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle complet "
            "(" +
            NumberInText(factor) + ")");
    }
}

void CheckLine(const LineOptions& line) {
    if (line.impedance &&
        !(*line.impedance >= kLowestLineImpedance && *line.impedance <= kHighestLineImpedance)) {
        throw ChoiceError("l'impédance de la ligne doit être de 10 à 2000 Ω (" +
                          NumberInText(*line.impedance) + " Ω)");
    }
    if (line.lossAt10Mhz &&
        !(*line.lossAt10Mhz >= 0.0 && *line.lossAt10Mhz <= kHighestLineLossDb)) {
        throw ChoiceError("les pertes de la ligne doivent être de 0 à 100 dB par 100 m à 10 MHz (" +
                          NumberInText(*line.lossAt10Mhz) + " dB)");
    }
}

void CheckTuner(const TunerLimits& tuner) {
    if (!(IsFinite(tuner.rMin) && IsFinite(tuner.rMax) && IsFinite(tuner.xMax) &&
          tuner.rMin >= 0.0 && tuner.rMin < tuner.rMax && tuner.xMax > 0.0)) {
        throw ChoiceError(
            "les limites du coupleur doivent vérifier 0 ≤ R_MIN < R_MAX et X_MAX > 0");
    }
    if (tuner.swrMax && !(IsFinite(*tuner.swrMax) && *tuner.swrMax > 1.0)) {
        throw ChoiceError("le ROS maximal doit être plus grand que 1 (" +
                          NumberInText(*tuner.swrMax) + ")");
    }
    if (tuner.lossMaxDb && !(IsFinite(*tuner.lossMaxDb) && *tuner.lossMaxDb >= 0.0)) {
        throw ChoiceError("les pertes maximales doivent être positives ou nulles (" +
                          NumberInText(*tuner.lossMaxDb) + " dB)");
    }
}

void CheckAntenna(const FullModelRequest& request) {
    const double diameter = request.antenna.wireDiameterMm;
    if (!(diameter >= kThinnestWireDiameterMm && diameter <= kLargestWireDiameterMm)) {
        throw ChoiceError("le diamètre du fil doit être de 0.05 à 100 mm (" +
                          NumberInText(diameter) + " mm)");
    }
    CheckDoublet(DoubletOf(request));
}

std::vector<double> FrequenciesKhz(std::span<const EvaluatedFrequency> frequencies) {
    std::vector<double> khz;
    for (const EvaluatedFrequency& frequency : frequencies) {
        khz.push_back(frequency.khz);
    }
    return khz;
}

std::vector<double> LineFactors(const FullModelRequest& request) {
    const double factor = request.inputs.lineVelocityFactor;
    const double uncertainty = request.lineFactorUncertainty;
    if (uncertainty == 0.0) {
        return {factor};
    }
    return {factor, factor - uncertainty, factor + uncertainty};
}

std::vector<LineSweep> SweepsOf(const FullModelRequest& request,
                                std::span<const EvaluatedFrequency> frequencies,
                                std::span<const FeedPoint> feedPoints) {
    const LineConstants constants =
        ConstantsOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
    std::vector<LineSweep> sweeps;
    for (const double factor : LineFactors(request)) {
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const LineAtFrequency line = LineAt(constants, factor, frequencies[i].khz / 1000.0);
            sweeps.emplace_back(line, feedPoints[i].impedance, request.balun);
        }
    }
    return sweeps;
}

// A point that is not a number at any length fails the whole calculation: it would be
// written, drawn or judged as if it were one.
std::vector<MatchRun> RunsOf(const FullModelAnalysis& analysis) {
    std::vector<unsigned char> suits(analysis.lengths.size(), 1);
    for (const LineSweep& sweep : analysis.sweeps) {
        if (!sweep.ClearUnsuitable(analysis.lengths, analysis.limits, suits)) {
            throw CalculationError(Fault::NotFinite);
        }
    }
    std::vector<MatchRun> runs;
    for (std::size_t i = 0; i < suits.size(); ++i) {
        if (suits[i] != 0) {
            ExtendRuns(runs, i);
        }
    }
    return runs;
}

// The frequency with the least margin at any line factor, the first on a tie.
Weakest WeakestFrequency(const FullModelAnalysis& analysis, double length) {
    Weakest weakest;
    const std::size_t count = analysis.frequencies.size();
    for (std::size_t sweep = 0; sweep < analysis.sweeps.size(); ++sweep) {
        const std::size_t frequency = sweep % count;
        const double margin = Margin(analysis.sweeps[sweep].At(length), analysis.limits);
        if (!weakest.column || margin < weakest.measure ||
            (margin == weakest.measure && frequency < *weakest.column)) {
            weakest.column = frequency;
            weakest.measure = margin;
        }
    }
    return weakest;
}

void CheckFeedPoints(std::span<const FeedPoint> feedPoints) {
    for (const FeedPoint& point : feedPoints) {
        if (!(IsFinite(point.impedance.real()) && IsFinite(point.impedance.imag()))) {
            throw CalculationError(Fault::NotFinite);
        }
    }
}

std::size_t EvaluatedFrequencyCount(std::span<const Column> columns) {
    std::size_t count = 0;
    for (const Column& column : columns) {
        count += column.IsSingleFrequency() ? 1 : 3;
    }
    return count;
}

void CheckSize(const FullModelRequest& request) {
    const std::size_t frequencies = EvaluatedFrequencyCount(request.columns);
    if (frequencies > kMostFullModelFrequencies) {
        throw ChoiceError("modèle complet trop grand : " + std::to_string(frequencies) +
                          " fréquences évaluées (10000 au plus, chacune un calcul NEC-2)");
    }
    const std::size_t samples = FullModelSampleCount(request.inputs.maxLineLength);
    if (frequencies > 0 && samples > kMostFullModelCells / frequencies) {
        throw ChoiceError("modèle complet trop grand : " + std::to_string(frequencies) +
                          " fréquences × " + std::to_string(samples) + " longueurs, soit " +
                          std::to_string(frequencies * samples) +
                          " cellules (150 millions au plus)");
    }
}

}  // namespace

std::size_t FullModelSampleCount(double maxLineLength) {
    return SampleCount(maxLineLength, std::max<std::size_t>(ExaminedLengthCount(maxLineLength), 1));
}

std::optional<LossWarning> RecommendedLossWarning(const FullModelAnalysis& analysis) {
    if (!analysis.recommended) {
        return std::nullopt;
    }
    const double length = analysis.lengths[analysis.ranges[*analysis.recommended].centre];
    std::optional<LossWarning> worst;
    const std::size_t count = analysis.frequencies.size();
    for (std::size_t sweep = 0; sweep < analysis.sweeps.size(); ++sweep) {
        const double loss = analysis.sweeps[sweep].At(length).lossDb;
        if (loss > kWarnedLossDb && (!worst || loss > worst->lossDb)) {
            worst = LossWarning{length, sweep % count, loss};
        }
    }
    return worst;
}

std::vector<EvaluatedFrequency> EvaluatedFrequencies(std::span<const Column> columns) {
    std::vector<EvaluatedFrequency> frequencies;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const Column& c = columns[column];
        std::vector<double> khz{c.lowKhz};
        if (!c.IsSingleFrequency()) {
            khz = {c.lowKhz, (c.lowKhz + c.highKhz) / 2.0, c.highKhz};
        }
        for (const double f : khz) {
            frequencies.push_back({KilohertzText(f), f, column});
        }
    }
    return frequencies;
}

Doublet DoubletOf(const FullModelRequest& request) {
    return {request.inputs.armLength, request.antenna.wireDiameterMm / 1000.0,
            request.antenna.height, ChoiceOf(request.antenna.ground).ground};
}

// The choices first, as the analysis checks them, then the report's own fault, all before
// any run of nec2c.
void CheckFullModel(const FullModelRequest& request) {
    CheckLineFactor(request.inputs.lineVelocityFactor);
    CheckUncertainty(request.inputs, {0.0, request.lineFactorUncertainty});
    CheckLine(request.line);
    CheckTuner(request.tuner);
    CheckAntenna(request);
    if (request.inputs.maxLineLength > kMaxAdmittedLineLength) {
        throw CalculationError(Fault::MaxLineLengthTooLarge);
    }
    CheckSize(request);
}

std::vector<FeedPoint> SolveFeedPoints(FeedPointSolver& solver, const FullModelRequest& request,
                                       const RunControl& control) {
    CheckFullModel(request);
    const std::vector<double> khz = FrequenciesKhz(EvaluatedFrequencies(request.columns));
    return solver.Solve(DoubletOf(request), khz, control);
}

TunerPoint FullModelAnalysis::PointAt(std::size_t frequency, double length) const {
    return sweeps[frequency].At(length);
}

std::vector<TunerPoint> FullModelAnalysis::SamplePoints(std::size_t frequency, std::size_t first,
                                                        std::size_t count) const {
    std::vector<TunerPoint> points(count);
    sweeps[frequency].PointsAlong(std::span(lengths).subspan(first, count), points);
    return points;
}

std::vector<MatchRun> FullModelAnalysis::SampleRuns() const {
    return CutAtSamples(runs, sampleCount);
}

bool FullModelAnalysis::SampleMatches(std::size_t sample) const {
    return std::any_of(runs.begin(), runs.end(), [sample](const MatchRun& run) {
        return run.first <= sample && sample <= run.last;
    });
}

FullModelAnalysis AnalyseAtTuner(const FullModelRequest& request,
                                 std::span<const FeedPoint> feedPoints) {
    CheckFullModel(request);
    FullModelAnalysis analysis;
    analysis.frequencies = EvaluatedFrequencies(request.columns);
    if (feedPoints.size() != analysis.frequencies.size()) {
        throw ChoiceError("les impédances de l'antenne ne répondent pas aux fréquences choisies");
    }
    CheckFeedPoints(feedPoints);
    analysis.feedPoints.assign(feedPoints.begin(), feedPoints.end());
    analysis.lengths = ExaminedLengths(request.inputs.maxLineLength);
    analysis.sampleCount = SampleCount(request.inputs.maxLineLength, analysis.lengths.size());
    analysis.limits = request.tuner;
    analysis.sweeps = SweepsOf(request, analysis.frequencies, feedPoints);
    analysis.runs = RunsOf(analysis);
    RangeChoice choice =
        FormRanges(analysis.lengths, analysis.SampleRuns(),
                   [&analysis](double length) { return WeakestFrequency(analysis, length); });
    analysis.ranges = std::move(choice.ranges);
    analysis.recommended = choice.recommended;
    return analysis;
}

FullModelAnalysis AnalyseFullModel(const FullModelRequest& request, FeedPointSolver& solver,
                                   const RunControl& control) {
    const std::vector<FeedPoint> feedPoints = SolveFeedPoints(solver, request, control);
    return AnalyseAtTuner(request, feedPoints);
}

}  // namespace levy
