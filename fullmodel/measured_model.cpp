// SPDX-License-Identifier: GPL-3.0-or-later
#include "fullmodel/measured_model.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "calc/calculation_error.h"
#include "measured/reflection_span.h"
#include "problems/problem.h"
#include "text/number_text.h"

namespace levy {
namespace {

// The measurement stands for the antenna: the full model's own checks then see an antenna
// that NEC-2 could take, which is never run.
FullModelRequest WithoutAntenna(const FullModelRequest& request) {
    // Judges line lengths from a measured reflection instead of a modelled antenna.
    // AnalyseMeasuredModel takes each reflection back through the line to a feed point and passes
    // these to AnalyseAtTuner, then tries the spans of the measurement and the line again through
    // SpreadOf or, with a network, NetworkSpreadOf. Lengths that suit for some combinations but
    // not for all are marked uncertain. Those marks steer NearestRange, so the recommendation is
    // settled last. The checks must come first, since later code takes for granted that each
    // evaluated frequency has a reflection.
    FullModelRequest free = request;
    free.inputs.armLength = 10.0;
    free.antenna = AntennaOptions{};
    return free;
}

LineConstants NominalConstants(const FullModelRequest& request) {
    return ConstantsOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
}

// The nominal factor comes first, because the analysis expects its first sweeps to be the nominal
// ones. 0.66 with an uncertainty of 0.02 gives 0.66, 0.64 and 0.68; without uncertainty a single
// factor avoids repeating the same line three times.
std::vector<double> LineFactors(const FullModelRequest& request) {
    const double factor = request.inputs.lineVelocityFactor;
    const double uncertainty = request.lineFactorUncertainty;
    if (uncertainty == 0.0) {
        return {factor};
    }
    return {factor, factor - uncertainty, factor + uncertainty};
}

Problem OutsideMeasurement(double khz, const Measurement& measurement) {
    // An empty measurement has no first or last point to name, so it gets a problem of its own.
    // Otherwise the span is told in kHz from points held in Hz: 7000000 Hz becomes 7000.
    if (measurement.points.empty()) {
        return {Issue::FrequencyOutsideEmptyMeasurement, Quantity::None, {khz}};
    }
    return {Issue::FrequencyOutsideMeasurement,
            Quantity::None,
            {khz, measurement.points.front().hz / 1000.0, measurement.points.back().hz / 1000.0}};
}

void CheckSource(const FullModelRequest& request, const MeasuredSource& source) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well; the two tests below do the same.
    if (!(source.measuredThrough >= 0.0 && source.measuredThrough <= kMaxAdmittedLineLength)) {
        throw ChoiceError({Issue::MeasuredThroughOutOfSpan,
                           Quantity::None,
                           {0.0, kMaxAdmittedLineLength, source.measuredThrough}});
    }
    if (!(source.reflectionUncertainty >= 0.0 &&
          source.reflectionUncertainty <= kLargestReflectionUncertainty)) {
        throw ChoiceError({Issue::ReflectionUncertaintyOutOfSpan,
                           Quantity::None,
                           {0.0, kLargestReflectionUncertainty, source.reflectionUncertainty}});
    }
    const double impedance = NominalConstants(request).impedance;
    // The upper end is excluded: 450 Ω give or take 450 Ω would reach down to a line of no
    // impedance.
    if (!(source.lineImpedanceUncertainty >= 0.0 && source.lineImpedanceUncertainty < impedance)) {
        throw ChoiceError({Issue::LineImpedanceUncertaintyOutOfSpan,
                           Quantity::None,
                           {impedance, source.lineImpedanceUncertainty}});
    }
    // AnalyseMeasuredModel dereferences ReflectionAt for these same frequencies without testing
    // it, and relies on this loop.
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        if (!ReflectionAt(source.measurement, frequency.khz * 1000.0)) {
            throw ChoiceError(OutsideMeasurement(frequency.khz, source.measurement));
        }
    }
}

// Zero resistance passes, while a negative one, NaN or no feed point at all does not.
bool IsUsable(const std::optional<Impedance>& feed) {
    return feed && feed->real() >= 0.0;
}

struct FrequencyReflection {
    double mhz = 0.0;
    std::complex<double> s11;
};

// The feed point through the nominal line at factor; a measurement that leaves none is
// the user's to mend, as told.
Impedance NominalFeedPoint(const FrequencyReflection& at, const EvaluatedFrequency& frequency,
                           const MeasuredSource& source, const LineConstants& constants,
                           double factor) {
    const std::optional<Impedance> feed =
        FeedPointBehind(at.s11, source.measurement.referenceOhms, LineAt(constants, factor, at.mhz),
                        source.measuredThrough);
    if (!IsUsable(feed)) {
        // Measured at the feed point there is no line to disagree with: the measurement
        // itself is no antenna's.
        const bool atFeed = source.measuredThrough == 0.0;
        // A value that is present but unusable has a resistance to report; an absent one leaves
        // only the frequency to name.
        if (feed) {
            throw ChoiceError({atFeed ? Issue::MeasurementGivesNegativeResistanceAtFeed
                                      : Issue::MeasurementGivesNegativeResistance,
                               Quantity::None,
                               {frequency.khz, feed->real()}});
        }
        throw ChoiceError(
            {atFeed ? Issue::MeasurementIsOpenCircuit : Issue::MeasurementGivesOpenCircuit,
             Quantity::None,
             {frequency.khz}});
    }
    return *feed;
}

// With the line's factor uncertain and a line to take out, each factor gives its own feed
// point: the same line both ways, as on the bench.
void SweepEachFactorBothWays(const FullModelRequest& request, const MeasuredSource& source,
                             std::span<const FrequencyReflection> reflections,
                             FullModelAnalysis& analysis) {
    const LineConstants constants = NominalConstants(request);
    // Replaces what AnalyseAtTuner worked out from a single feed point per frequency: sweeps,
    // runs, ranges and recommendation. The examined lengths and the limits are kept.
    analysis.sweeps.clear();
    // Factors outside, frequencies inside, which is the order the analysis keeps its sweeps in:
    // with 2 frequencies and 3 factors, sweeps 0 and 1 are nominal, 2 and 3 at the low factor, 4
    // and 5 at the high one. A factor that leaves no usable feed point throws, even when the
    // nominal one was fine.
    for (const double factor : LineFactors(request)) {
        for (std::size_t i = 0; i < reflections.size(); ++i) {
            const LineAtFrequency line = LineAt(constants, factor, reflections[i].mhz);
            const Impedance feed = NominalFeedPoint(reflections[i], analysis.frequencies[i], source,
                                                    constants, factor);
            analysis.sweeps.emplace_back(line, feed, request.balun,
                                         CoreAdmittance(request.balunCore, reflections[i].mhz));
        }
    }
    // A measured feed point has no convergence estimate, so no corner sweeps follow these.
    analysis.feedPointSweeps = analysis.sweeps.size();
    // Starts with every length suitable and lets the sweeps clear entries, so a 1 is left only
    // where no sweep objected.
    std::vector<unsigned char> suits(analysis.lengths.size(), 1);
    for (const LineSweep& sweep : analysis.sweeps) {
        sweep.ClearUnsuitable(analysis.lengths, analysis.limits, suits);
    }
    analysis.runs.clear();
    for (std::size_t i = 0; i < suits.size(); ++i) {
        if (suits[i] != 0) {
            // Neighbouring indexes join into one run: suits of 1, 1, 0, 1 give the runs 0 to 1 and
            // 3 to 3.
            ExtendRuns(analysis.runs, i);
        }
    }
    // Comes after the sweeps and runs are rebuilt, since both the sample runs and the weakest
    // frequency are read from the analysis.
    RangeChoice choice =
        FormRanges(analysis.lengths, analysis.SampleRuns(),
                   [&analysis](double length) { return WeakestFrequency(analysis, length); });
    analysis.ranges = std::move(choice.ranges);
    analysis.recommended = choice.recommended;
}

// Resistance and reactance are widened separately, so the ends are corners of a box and need not
// be feed points that were recovered: 40+j10 and 60−j20 give 40−j20 and 60+j10. Both ends must be
// set.
void Widen(RecoveredFeedPoint& recovered, Impedance feed) {
    const auto lower = [](Impedance a, Impedance b) {
        return Impedance(std::min(a.real(), b.real()), std::min(a.imag(), b.imag()));
    };
    const auto upper = [](Impedance a, Impedance b) {
        return Impedance(std::max(a.real(), b.real()), std::max(a.imag(), b.imag()));
    };
    recovered.lowest = lower(*recovered.lowest, feed);
    recovered.highest = upper(*recovered.highest, feed);
}

// Where every combination of the measurement's and the line's spans suits, where any does,
// and the span of the feed points they recover; unbounded once one recovers none.
struct Spread {
    // The sets start at the values that leave the first combination unchanged, 1 for the "and" and
    // 0 for the "or". The span starts as the nominal point alone.
    Spread(std::size_t samples, Impedance nominal)
        : allSuit(samples, 1), anySuit(samples, 0), recovered{nominal, nominal, nominal} {}

    // False, and the span left unbounded, for a feed point that no antenna has.
    bool Recover(const std::optional<Impedance>& feed) {
        if (!IsUsable(feed)) {
            recovered.lowest.reset();
            return false;
        }
        // Once lowest is gone it stays gone: later usable feed points still return true, but no
        // longer widen anything.
        if (recovered.lowest) {
            Widen(recovered, *feed);
        }
        return true;
    }

    // Folds in one combination: suits of 1, 0 then 1, 1 leave allSuit at 1, 0 and anySuit at 1, 1.
    // The list must not be longer than the samples the Spread was made for.
    void Take(const std::vector<unsigned char>& suits) {
        for (std::size_t i = 0; i < suits.size(); ++i) {
            allSuit[i] &= suits[i];
            anySuit[i] |= suits[i];
        }
    }

    // Ends the gathering by dropping highest too when lowest was dropped, so that an unbounded
    // span has neither end. The Spread is moved out and not to be used afterwards.
    Spread Finished() && {
        if (!recovered.lowest) {
            recovered.highest.reset();
        }
        return std::move(*this);
    }

    std::vector<unsigned char> allSuit;
    std::vector<unsigned char> anySuit;
    RecoveredFeedPoint recovered;
};

// The passive load nearest: a measurement moved by |ΔS11| may ask for less than no
// resistance, which no antenna has.
std::optional<Impedance> PassiveFeedBehind(std::complex<double> s11, const MeasuredSource& source,
                                           const LineAtFrequency& line) {
    std::optional<Impedance> feed =
        FeedPointBehind(s11, source.measurement.referenceOhms, line, source.measuredThrough);
    // Only the resistance is raised, to zero, and the reactance is kept: −3+j40 becomes j40. No
    // value stays no value, which Recover then turns down.
    if (feed && feed->real() < 0.0) {
        feed = Impedance(0.0, feed->imag());
    }
    return feed;
}

// Every measurement within |ΔS11| of the one read, through every line within ΔZ0 and the
// factor's span, each the same line both ways: where all of them suit, and where any does.
Spread SpreadOf(const FullModelRequest& request, const MeasuredSource& source,
                const FrequencyReflection& at, const FullModelAnalysis& analysis,
                Impedance nominal) {
    // Covers every examined length, as the sweeps are given the whole list; the caller reads just
    // the samples at its front.
    const std::size_t count = analysis.lengths.size();
    Spread spread(count, nominal);
    LineConstants constants = NominalConstants(request);
    const std::vector<double> impedances =
        LineImpedancesAround(constants.impedance, source.lineImpedanceUncertainty);
    const std::vector<std::complex<double>> reflections =
        ReflectionsAround(at.s11, source.reflectionUncertainty);
    std::vector<unsigned char> suits(count);
    for (const double impedance : impedances) {
        constants.impedance = impedance;
        for (const std::complex<double> s11 : reflections) {
            // Refilled per pair of impedance and reflection, not per factor, so a length must suit
            // at every line factor to count for the pair. One that suits at 0.64 and 0.66 but not
            // at 0.68 counts as unsuitable here, as it does in the analysis itself.
            std::fill(suits.begin(), suits.end(), 1);
            for (const double factor : LineFactors(request)) {
                const LineAtFrequency line = LineAt(constants, factor, at.mhz);
                const std::optional<Impedance> feed = PassiveFeedBehind(s11, source, line);
                if (!spread.Recover(feed)) {
                    // No feed point at one factor spoils the pair at every length, so the other
                    // factors are not tried. Take still runs after the break: allSuit becomes 0
                    // throughout and anySuit is unchanged.
                    std::fill(suits.begin(), suits.end(), 0);
                    break;
                }
                LineSweep(line, *feed, request.balun, CoreAdmittance(request.balunCore, at.mhz))
                    .ClearUnsuitable(analysis.lengths, analysis.limits, suits);
            }
            spread.Take(suits);
        }
    }
    return std::move(spread).Finished();
}

// With a network, each combination is judged by the full model itself, one frequency at a
// time (the frequencies are perturbed independently); one that the network cannot match at
// all, or whose numbers fail, suits nowhere.
Spread NetworkSpreadOf(const FullModelRequest& request, const MeasuredSource& source,
                       const FrequencyReflection& at, const EvaluatedFrequency& frequency,
                       const FullModelAnalysis& analysis, Impedance nominal) {
    const std::size_t samples = analysis.sampleCount;
    Spread spread(samples, nominal);
    FullModelRequest single = WithoutAntenna(request);
    single.columns = ChooseColumns({{}, {frequency.khz}, std::nullopt});
    // The loop below sets each factor as the nominal one; an uncertainty left here would spread
    // every factor a second time.
    single.lineFactorUncertainty = 0.0;
    single.cutLength.reset();
    const LineConstants constants = NominalConstants(request);
    std::vector<unsigned char> suits(samples);
    for (const double impedance :
         LineImpedancesAround(constants.impedance, source.lineImpedanceUncertainty)) {
        // The impedance is set twice, in the request for the way forward to the tuner and in the
        // constants for the way back to the antenna, so that both use the same line.
        single.line.impedance = impedance;
        LineConstants shifted = constants;
        shifted.impedance = impedance;
        for (const std::complex<double> s11 :
             ReflectionsAround(at.s11, source.reflectionUncertainty)) {
            std::fill(suits.begin(), suits.end(), 1);
            for (const double factor : LineFactors(request)) {
                single.inputs.lineVelocityFactor = factor;
                const std::optional<Impedance> feed =
                    PassiveFeedBehind(s11, source, LineAt(shifted, factor, at.mhz));
                if (!spread.Recover(feed)) {
                    std::fill(suits.begin(), suits.end(), 0);
                    break;
                }
                try {
                    // The segment count is zero because no engine run lies behind this feed point.
                    const FeedPoint point{*feed, 0};
                    const FullModelAnalysis one = AnalyseAtTuner(single, std::span(&point, 1));
                    for (std::size_t k = 0; k < samples; ++k) {
                        // The maximum line length is the same in both requests, so sample k is the
                        // same length in both analyses.
                        suits[k] &= one.SampleMatches(k) ? 1 : 0;
                    }
                } catch (const std::exception&) {
                    // Unlike the missing feed point above, this does not leave the loop: the suits
                    // stay 0, but the feed points of the remaining factors still widen the
                    // recovered span.
                    std::fill(suits.begin(), suits.end(), 0);
                }
            }
            spread.Take(suits);
        }
    }
    return std::move(spread).Finished();
}

// Zero anywhere inside the range, ends included. For a range from 10 to 14 m, a length of 8 m is 2
// m away and 15 m is 1 m away.
double DistanceToRange(const FullModelAnalysis& analysis, const LineRange& range, double length) {
    const double first = analysis.lengths[range.first];
    const double last = analysis.lengths[range.last];
    return length < first ? first - length : (length > last ? length - last : 0.0);
}

// Near the measured length the errors of going back and coming forward through the same
// line mostly cancel: the range nearest it, among those whose centre is certain when any
// is, the longer then the earlier on a tie.
std::optional<std::size_t> NearestRange(const MeasuredModelAnalysis& result, double length) {
    const FullModelAnalysis& analysis = result.model;
    const bool anyCertain =
        std::any_of(analysis.ranges.begin(), analysis.ranges.end(),
                    [&result](const LineRange& r) { return !result.SampleUncertain(r.centre); });
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < analysis.ranges.size(); ++i) {
        const LineRange& range = analysis.ranges[i];
        // Uncertain centres are passed over only while a certain one exists; otherwise every range
        // competes, so a result is missing only when there are no ranges.
        if (anyCertain && result.SampleUncertain(range.centre)) {
            continue;
        }
        if (!best) {
            best = i;
            continue;
        }
        const LineRange& chosen = analysis.ranges[*best];
        const double distance = DistanceToRange(analysis, range, length);
        const double chosenDistance = DistanceToRange(analysis, chosen, length);
        // From 12 m, ranges of 8 to 10 m and 14 to 18 m are both 2 m away and the second wins as
        // the longer. Strict comparisons leave the earlier range in place on a full tie.
        if (distance < chosenDistance ||
            (distance == chosenDistance && range.last - range.first > chosen.last - chosen.first)) {
            best = i;
        }
    }
    return best;
}

}  // namespace

std::vector<MatchRun> MeasuredModelAnalysis::UncertainRuns() const {
    std::vector<MatchRun> runs;
    for (std::size_t i = 0; i < uncertain.size(); ++i) {
        if (uncertain[i] != 0) {
            ExtendRuns(runs, i);
        }
    }
    return runs;
}

void CheckMeasuredModel(const FullModelRequest& request, const MeasuredSource& source) {
    // Runs before CheckSource, which works out the line's constants and the evaluated frequencies
    // from the same request. The caller's own arm and antenna are not examined, having been
    // replaced.
    CheckFullModel(WithoutAntenna(request));
    CheckSource(request, source);
}

MeasuredModelAnalysis AnalyseMeasuredModel(const FullModelRequest& request,
                                           const MeasuredSource& source) {
    CheckMeasuredModel(request, source);
    const FullModelRequest free = WithoutAntenna(request);
    const LineConstants constants = NominalConstants(request);
    const std::vector<EvaluatedFrequency> frequencies = EvaluatedFrequencies(request.columns);
    std::vector<FrequencyReflection> reflections;
    std::vector<FeedPoint> feedPoints;
    for (const EvaluatedFrequency& frequency : frequencies) {
        // The line works in MHz and the measurement in Hz: 7100 kHz is passed as 7.1 and as
        // 7100000.
        const FrequencyReflection at{frequency.khz / 1000.0,
                                     *ReflectionAt(source.measurement, frequency.khz * 1000.0)};
        reflections.push_back(at);
        feedPoints.push_back(
            {NominalFeedPoint(at, frequency, source, constants, request.inputs.lineVelocityFactor),
             0});
    }
    MeasuredModelAnalysis result;
    result.model = AnalyseAtTuner(free, feedPoints);
    const bool network = request.network.IsNetwork();
    // Measured at the feed point, every factor gives the same feed point and the first analysis
    // already holds. With a network that analysis also stays, and going both ways at each factor
    // is left to NetworkSpreadOf.
    if (!network && request.lineFactorUncertainty > 0.0 && source.measuredThrough > 0.0) {
        SweepEachFactorBothWays(request, source, reflections, result.model);
    }
    const std::size_t samples = result.model.sampleCount;
    std::vector<unsigned char> sure(samples, 1);
    // Starts at 1 like sure, because the frequencies are combined with "and" in both lists: a
    // length could suit only if each frequency has some combination that allows it.
    std::vector<unsigned char> could(samples, 1);
    for (std::size_t i = 0; i < reflections.size(); ++i) {
        Spread spread = network ? NetworkSpreadOf(request, source, reflections[i], frequencies[i],
                                                  result.model, feedPoints[i].impedance)
                                : SpreadOf(request, source, reflections[i], result.model,
                                           feedPoints[i].impedance);
        for (std::size_t k = 0; k < samples; ++k) {
            sure[k] &= spread.allSuit[k];
            could[k] &= spread.anySuit[k];
        }
        result.recovered.push_back(spread.recovered);
    }
    result.uncertain.resize(samples);
    for (std::size_t k = 0; k < samples; ++k) {
        // If one frequency suits in all its combinations and another in only some, the length is
        // uncertain. A length that some frequency never allows is plainly unsuitable and is not
        // marked.
        result.uncertain[k] = could[k] != 0 && sure[k] == 0;
    }
    // Must follow the marks above, which NearestRange consults. For a measurement at the feed
    // point, or when no range exists, the recommendation and its rule stay as the analysis left
    // them.
    if (source.measuredThrough > 0.0 && !result.model.ranges.empty()) {
        result.model.recommended = NearestRange(result, source.measuredThrough);
        result.model.recommendationRule = kNearestMeasurementRule;
        result.recommendedNearMeasurement = true;
    }
    return result;
}

}  // namespace levy
