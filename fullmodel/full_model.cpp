// SPDX-License-Identifier: GPL-3.0-or-later
#include "fullmodel/full_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>

#include "analysis/analysis.h"
#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "fast/line_lengths.h"
#include "problems/problem.h"
#include "text/number_text.h"

namespace levy {
namespace {

bool IsFinite(double value) {
    return std::isfinite(value);
}

void CheckLineFactor(double factor) {
    if (!(IsFinite(factor) && factor >= kSlowestLineVelocityFactor &&
          factor <= kFastestLineVelocityFactor)) {
        throw ChoiceError({Issue::LineFactorOutOfSpan,
                           Quantity::None,
                           {kSlowestLineVelocityFactor, kFastestLineVelocityFactor, factor}});
    }
}

// Both ends of the spread are swept as lines of their own, so they keep to the factor's own
// span; by a hair's breadth, so that 0.3 ± 0.2, whose difference is 0.09999999999999998 in a
// double, stays at its bound as typed.
// The message's ends are told to the hair too, as the user would work them out: 0.09, not
// 0.0900000000000001.
void CheckLineFactorSpread(double factor, double spread) {
    constexpr double kHair = 1e-12;
    const auto toHair = [](double end) { return std::round(end / kHair) * kHair; };
    if (factor - spread < kSlowestLineVelocityFactor - kHair ||
        factor + spread > kFastestLineVelocityFactor + kHair) {
        throw ChoiceError({Issue::LineFactorSpreadOutOfSpan,
                           Quantity::None,
                           {factor, spread, toHair(factor - spread), toHair(factor + spread),
                            kSlowestLineVelocityFactor, kFastestLineVelocityFactor}});
    }
}

void CheckLine(const LineOptions& line) {
    if (line.impedance &&
        !(*line.impedance >= kLowestLineImpedance && *line.impedance <= kHighestLineImpedance)) {
        throw ChoiceError({Issue::LineImpedanceOutOfSpan,
                           Quantity::None,
                           {kLowestLineImpedance, kHighestLineImpedance, *line.impedance}});
    }
    if (line.lossAt10Mhz &&
        !(*line.lossAt10Mhz >= 0.0 && *line.lossAt10Mhz <= kHighestLineLossDb)) {
        throw ChoiceError({Issue::LineLossOutOfSpan,
                           Quantity::None,
                           {0.0, kHighestLineLossDb, *line.lossAt10Mhz}});
    }
}

void CheckTuner(const TunerLimits& tuner) {
    if (!HoldsAsRange(tuner)) {
        throw ChoiceError(Issue::TunerLimitsNotARange);
    }
    if (tuner.swrMax && !(IsFinite(*tuner.swrMax) && *tuner.swrMax > 1.0)) {
        throw ChoiceError({Issue::SwrLimitNotAboveOne, Quantity::None, {*tuner.swrMax}});
    }
    if (tuner.lossMaxDb && !(IsFinite(*tuner.lossMaxDb) && *tuner.lossMaxDb >= 0.0)) {
        throw ChoiceError({Issue::LossLimitNegative, Quantity::None, {*tuner.lossMaxDb}});
    }
}

void CheckBalun(const BalunCore& core) {
    if (core.IsIdeal()) {
        return;
    }
    if (!(IsFinite(core.selfUh) && core.selfUh > 0.0)) {
        throw ChoiceError({Issue::BalunSelfNotPositive, Quantity::None, {core.selfUh}});
    }
    if (!(core.q > 0.0)) {
        throw ChoiceError({Issue::BalunQNotPositive, Quantity::None, {core.q}});
    }
}

void CheckNetwork(const TunerChoice& network) {
    if (std::optional<Problem> fault = NetworkFault(network)) {
        throw ChoiceError(std::move(*fault));
    }
}

void CheckAntenna(const FullModelRequest& request) {
    const double diameter = request.antenna.wireDiameterMm;
    if (!(diameter >= kThinnestWireDiameterMm && diameter <= kLargestWireDiameterMm)) {
        throw ChoiceError({Issue::WireDiameterOutOfSpan,
                           Quantity::None,
                           {kThinnestWireDiameterMm, kLargestWireDiameterMm, diameter}});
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

// The feed point and the corners of the square its convergence estimate spans (R and X each
// ± the estimate of |Z|, R never below half of itself), which a length must suit too, as it must
// the line factor's ends; the point alone when no frequency has an estimate, and for one that has
// none.
std::vector<std::vector<Impedance>> FeedPointCorners(std::span<const FeedPoint> feedPoints) {
    std::vector<std::vector<Impedance>> corners(1);
    bool spread = false;
    for (const FeedPoint& point : feedPoints) {
        corners[0].push_back(point.impedance);
        spread = spread || (std::isfinite(point.convergencePct) && point.convergencePct > 0.0);
    }
    if (!spread) {
        return corners;
    }
    for (const double r : {-1.0, 1.0}) {
        for (const double x : {-1.0, 1.0}) {
            std::vector<Impedance>& corner = corners.emplace_back();
            for (const FeedPoint& point : feedPoints) {
                const double pct = std::isfinite(point.convergencePct) ? point.convergencePct : 0.0;
                const double reach = pct / 100.0 * std::abs(point.impedance);
                // A passive antenna's resistance stays positive: where the reach of a short
                // wire's large |Z| would take R below half of itself, half it is.
                const double resistance = point.impedance.real();
                corner.emplace_back(std::max(resistance + r * reach, 0.5 * resistance),
                                    point.impedance.imag() + x * reach);
            }
        }
    }
    return corners;
}

std::vector<LineSweep> SweepsOf(const FullModelRequest& request,
                                std::span<const EvaluatedFrequency> frequencies,
                                std::span<const FeedPoint> feedPoints) {
    const LineConstants constants =
        ConstantsOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
    const std::vector<std::vector<Impedance>> corners = FeedPointCorners(feedPoints);
    std::vector<LineSweep> sweeps;
    for (const std::vector<Impedance>& corner : corners) {
        for (const double factor : LineFactors(request)) {
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const double mhz = frequencies[i].khz / 1000.0;
                const LineAtFrequency line = LineAt(constants, factor, mhz);
                sweeps.emplace_back(line, corner[i], request.balun,
                                    CoreAdmittance(request.balunCore, mhz));
            }
        }
    }
    return sweeps;
}

// Samples computed at once: a multiple of 64.
constexpr std::size_t kChunk = 4096;

// A network's verdict at every length of one sweep, from its map; the lengths already
// refused are not looked at again.
void ClearUnmatched(const FullModelAnalysis& analysis, std::size_t sweep,
                    std::span<unsigned char> suits) {
    MatchMap& map = *analysis.maps[sweep % analysis.frequencies.size()];
    const TunerLimits& limits = analysis.limits;
    std::vector<Impedance> impedances(kChunk);
    std::vector<double> lossFactors(kChunk);
    for (std::size_t first = 0; first < analysis.lengths.size(); first += kChunk) {
        const std::size_t count = std::min(kChunk, analysis.lengths.size() - first);
        analysis.sweeps[sweep].ImpedancesAlong(std::span(analysis.lengths).subspan(first, count),
                                               std::span(impedances).first(count),
                                               std::span(lossFactors).first(count));
        for (std::size_t k = 0; k < count; ++k) {
            if (suits[first + k] == 0) {
                continue;
            }
            const Impedance z = impedances[k];
            if (!(std::isfinite(z.real()) && std::isfinite(z.imag()))) {
                throw CalculationError(Fault::NotFinite);
            }
            const std::optional<double> loss = map.LossDb(z);
            bool ok = loss.has_value();
            if (ok && limits.swrMax) {
                ok = StandingWaveRatio(z) <= *limits.swrMax;
            }
            if (ok && limits.lossMaxDb) {
                ok = 10.0 * std::log10(lossFactors[k]) + *loss <= *limits.lossMaxDb;
            }
            if (!ok) {
                suits[first + k] = 0;
            }
        }
    }
}

// The threads a sweep may take: one in a WebAssembly build without threads, where starting
// one would throw.
std::size_t Processors() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

// Below this many loads in all, one thread judges them sooner than several start.
constexpr std::size_t kFewestSharedLoads = 200000;

// Clears the lengths that one frequency's sweeps (at every line factor) refuse, with that
// frequency's map, which no other thread touches.
void ClearFrequency(const FullModelAnalysis& analysis, std::size_t frequency,
                    std::span<unsigned char> suits) {
    for (std::size_t sweep = frequency; sweep < analysis.sweeps.size();
         sweep += analysis.frequencies.size()) {
        ClearUnmatched(analysis, sweep, suits);
    }
}

// A network's verdicts: for many loads, each frequency on a thread of its own (as many at
// once as there are processors) with its own copy of the verdicts, met at the end; otherwise
// in turn, a length refused by one frequency not looked at again.
std::vector<unsigned char> NetworkSuits(const FullModelAnalysis& analysis) {
    const std::size_t count = analysis.frequencies.size();
    const std::size_t lengths = analysis.lengths.size();
    std::vector<unsigned char> suits(lengths, 1);
    const std::size_t threads =
        lengths * count < kFewestSharedLoads ? 1 : std::min<std::size_t>(count, Processors());
    if (threads <= 1) {
        for (std::size_t f = 0; f < count; ++f) {
            ClearFrequency(analysis, f, suits);
        }
        return suits;
    }
    std::vector<std::vector<unsigned char>> own(count);
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t f = next++; f < count; f = next++) {
            try {
                own[f].assign(lengths, 1);
                ClearFrequency(analysis, f, own[f]);
            } catch (...) {
                failures[f] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            helpers.emplace_back(work);
        }
        work();
    }
    for (std::size_t f = 0; f < count; ++f) {
        if (failures[f]) {
            std::rethrow_exception(failures[f]);
        }
        for (std::size_t i = 0; i < lengths; ++i) {
            suits[i] &= own[f][i];
        }
    }
    return suits;
}

// A point that is not a number at any length fails the whole calculation: it would be
// written, drawn or judged as if it were one.
std::vector<MatchRun> RunsOf(const FullModelAnalysis& analysis) {
    std::vector<unsigned char> suits;
    if (analysis.network.IsNetwork()) {
        suits = NetworkSuits(analysis);
    } else {
        suits.assign(analysis.lengths.size(), 1);
        for (const LineSweep& sweep : analysis.sweeps) {
            if (!sweep.ClearUnsuitable(analysis.lengths, analysis.limits, suits)) {
                throw CalculationError(Fault::NotFinite);
            }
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

// A network's weakest frequency at a length: the greatest total loss at any line factor,
// the first on a tie; its measure that loss.
Weakest HighestLossFrequency(const FullModelAnalysis& analysis, double length) {
    Weakest weakest;
    const std::size_t count = analysis.frequencies.size();
    for (std::size_t sweep = 0; sweep < analysis.sweeps.size(); ++sweep) {
        const std::size_t frequency = sweep % count;
        const TunerPoint point = analysis.sweeps[sweep].At(length);
        const std::optional<double> tuner =
            NetworkLossDb(analysis.network, analysis.frequencies[frequency].khz / 1000.0,
                          {point.resistance, point.reactance});
        const double total =
            tuner ? point.LossBeforeTunerDb() + *tuner : std::numeric_limits<double>::infinity();
        if (!weakest.column || total > weakest.measure ||
            (total == weakest.measure && frequency < *weakest.column)) {
            weakest.column = frequency;
            weakest.measure = total;
        }
    }
    return weakest;
}

// Among the ranges with the tolerance a ham cuts to, the least worst-frequency total loss,
// the earliest on a tie; else the longest range, as the box's rule chooses it.
void RecommendLeastLoss(FullModelAnalysis& analysis) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < analysis.ranges.size(); ++i) {
        const LineRange& range = analysis.ranges[i];
        if (range.tolerance + 1e-9 >= kLeastTolerance &&
            (!best || range.weakestFactor < analysis.ranges[*best].weakestFactor)) {
            best = i;
        }
    }
    if (best) {
        analysis.recommended = best;
        analysis.recommendationRule = kLeastLossRule;
    } else {
        analysis.recommendationRule =
            analysis.ranges.empty() ? kLeastLossRule : kLeastLossFallbackRule;
    }
}

// Whether the network's parts fail every frequency at every length, at the nominal factor.
bool NoFrequencyMatches(const FullModelAnalysis& analysis) {
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        for (std::size_t first = 0; first < analysis.sampleCount; first += kChunk) {
            const std::size_t count = std::min(kChunk, analysis.sampleCount - first);
            const std::vector<TunerPoint> points = analysis.SamplePoints(f, first, count);
            for (const TunerPoint& point : points) {
                if (analysis.maps[f]->LossDb({point.resistance, point.reactance})) {
                    return false;
                }
            }
        }
    }
    return !analysis.frequencies.empty();
}

std::vector<std::shared_ptr<MatchMap>> MapsOf(const FullModelAnalysis& analysis) {
    std::vector<std::shared_ptr<MatchMap>> maps;
    if (!analysis.network.IsNetwork()) {
        return maps;
    }
    for (const EvaluatedFrequency& frequency : analysis.frequencies) {
        const double mhz = frequency.khz / 1000.0;
        const float spread =
            analysis.network.kind == TunerKind::L ? kRelayMapSpreadDb : kMapSpreadDb;
        maps.push_back(
            std::make_shared<MatchMap>(NetworkLossSolver(analysis.network, mhz), spread));
    }
    return maps;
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
        throw ChoiceError({Issue::TooManyEvaluatedFrequencies,
                           Quantity::None,
                           {},
                           {frequencies, kMostFullModelFrequencies}});
    }
    const std::size_t samples = FullModelSampleCount(request.inputs.maxLineLength);
    if (frequencies > 0 && samples > kMostFullModelCells / frequencies) {
        throw ChoiceError({Issue::TooManyFullModelCells,
                           Quantity::None,
                           {},
                           {frequencies, samples, frequencies * samples, kMostFullModelCells}});
    }
}

}  // namespace

std::size_t FullModelSampleCount(double maxLineLength) {
    return SampleCount(maxLineLength, std::max<std::size_t>(ExaminedLengthCount(maxLineLength), 1));
}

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

std::optional<LossWarning> RecommendedLossWarning(const FullModelAnalysis& analysis) {
    if (!analysis.recommended) {
        return std::nullopt;
    }
    const double length = analysis.lengths[analysis.ranges[*analysis.recommended].centre];
    std::optional<LossWarning> worst;
    const std::size_t count = analysis.frequencies.size();
    for (std::size_t sweep = 0; sweep < analysis.sweeps.size(); ++sweep) {
        // With a network, what it loses too.
        const TunerPoint point = analysis.sweeps[sweep].At(length);
        const std::optional<double> tuner =
            analysis.network.IsNetwork()
                ? NetworkLossDb(analysis.network, analysis.frequencies[sweep % count].khz / 1000.0,
                                {point.resistance, point.reactance})
                : std::nullopt;
        const double loss = point.LossBeforeTunerDb() + tuner.value_or(0.0);
        if (loss > kWarnedLossDb && (!worst || loss > worst->lossDb)) {
            worst = LossWarning{length, sweep % count, loss};
        }
    }
    return worst;
}

std::vector<double> FullModelAnalysis::SampleTunerLosses(std::size_t frequency,
                                                         std::span<const TunerPoint> points) const {
    std::vector<double> losses;
    if (!network.IsNetwork()) {
        return losses;
    }
    MatchMap& map = *maps[frequency];
    for (const TunerPoint& point : points) {
        const std::optional<double> loss = map.LossDb({point.resistance, point.reactance});
        losses.push_back(loss ? *loss : std::numeric_limits<double>::quiet_NaN());
    }
    return losses;
}

TunerCheck FullModelAnalysis::CheckAt(std::size_t frequency, double length) const {
    TunerCheck check;
    check.point = PointAt(frequency, length);
    if (!network.IsNetwork()) {
        check.matched = Suits(check.point, limits);
        return check;
    }
    const double mhz = frequencies[frequency].khz / 1000.0;
    const Impedance load{check.point.resistance, check.point.reactance};
    check.match = MatchNetwork(network, mhz, load);
    if (!check.match) {
        check.limitedBy = LimitingPart(network, mhz, load);
    }
    if (check.match) {
        check.tunerLossDb = check.match->lossDb;
        check.matched = (!limits.swrMax || check.point.swr <= *limits.swrMax) &&
                        (!limits.lossMaxDb || check.TotalLossDb() <= *limits.lossMaxDb);
    }
    return check;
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
    CheckLineFactorSpread(request.inputs.lineVelocityFactor, request.lineFactorUncertainty);
    CheckLine(request.line);
    CheckTuner(request.tuner);
    CheckNetwork(request.network);
    CheckBalun(request.balunCore);
    if (request.cutLength && !(IsFinite(*request.cutLength) && *request.cutLength >= 0.0 &&
                               *request.cutLength <= kMaxAdmittedLineLength)) {
        throw ChoiceError({Issue::CutLengthOutOfSpan,
                           Quantity::None,
                           {0.0, kMaxAdmittedLineLength, *request.cutLength}});
    }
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
        throw ChoiceError(Issue::FeedPointsMismatch);
    }
    CheckFeedPoints(feedPoints);
    analysis.feedPoints.assign(feedPoints.begin(), feedPoints.end());
    analysis.lengths = ExaminedLengths(request.inputs.maxLineLength);
    analysis.sampleCount = SampleCount(request.inputs.maxLineLength, analysis.lengths.size());
    analysis.limits = request.tuner;
    analysis.network = request.network;
    analysis.balunCore = request.balunCore;
    analysis.sweeps = SweepsOf(request, analysis.frequencies, feedPoints);
    analysis.feedPointSweeps = analysis.frequencies.size() * LineFactors(request).size();
    analysis.maps = MapsOf(analysis);
    analysis.runs = RunsOf(analysis);
    RangeChoice choice =
        FormRanges(analysis.lengths, analysis.SampleRuns(), [&analysis](double length) {
            return analysis.network.IsNetwork() ? HighestLossFrequency(analysis, length)
                                                : WeakestFrequency(analysis, length);
        });
    analysis.ranges = std::move(choice.ranges);
    analysis.recommended = choice.recommended;
    if (analysis.network.IsNetwork()) {
        if (analysis.runs.empty() && NoFrequencyMatches(analysis)) {
            const PowerSent& power = analysis.network.Power();
            if (power.ratings.Any()) {
                throw ChoiceError(
                    {Issue::NetworkMatchesNothingWithinRatings, Quantity::None, {power.watts}});
            }
            throw ChoiceError(Issue::NetworkMatchesNothing);
        }
        RecommendLeastLoss(analysis);
    }
    return analysis;
}

FullModelAnalysis AnalyseFullModel(const FullModelRequest& request, FeedPointSolver& solver,
                                   const RunControl& control) {
    const std::vector<FeedPoint> feedPoints = SolveFeedPoints(solver, request, control);
    return AnalyseAtTuner(request, feedPoints);
}

}  // namespace levy
