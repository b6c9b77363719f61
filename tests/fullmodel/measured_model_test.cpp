// SPDX-License-Identifier: GPL-3.0-or-later
// The full model with a measurement for its antenna: files written by the tests' own
// generator from known feed points, at the feed point and at the shack end of a line.
#include "fullmodel/measured_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <variant>

#include "analysis/analysis.h"
#include "calc/calculation_error.h"
#include "tests/measured/touchstone_fixture.h"

namespace levy::test {
namespace {

// A 2 × 10 m doublet 10 m over average ground, as NEC-2 gives it, at frequencies that the
// files hold exactly: interpolating at the shack is not interpolating at the feed point.
const std::vector<fixture::KnownPoint> kDoublet{
    {3500e3, {9.6025, -1098.6}}, {3650e3, {10.672, -1028.9}}, {3800e3, {11.837, -963.43}},
    {7000e3, {73.352, -47.713}}, {7100e3, {76.936, -25.408}}, {7200e3, {80.664, -3.204}}};

// The 0.92 must stay equal to the factor SourceAt hands the generator: the analysis undoes the
// line with the request's factor, so a mismatch would recover another feed point than the one
// written. Frequencies are given one by one in kHz, with no band list and no band plan.
FullModelRequest RequestFor(std::vector<double> khz, double lineFactorUncertainty = 0.0) {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "40"});
    request.columns = ChooseColumns({{}, std::move(khz), std::nullopt});
    request.lineFactorUncertainty = lineFactorUncertainty;
    return request;
}

// A text that doesn't parse is recorded as a failure without stopping the test, because gtest's
// fatal assertions can't be used in a function that returns a value. The caller then goes on with
// an empty Measurement. The 1 is the port count, as for an .s1p file.
Measurement Read(const std::string& text) {
    const TouchstoneReading reading = ReadTouchstone(text, 1);
    if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
        ADD_FAILURE() << problem->Message();
        return {};
    }
    return std::get<Measurement>(reading);
}

// Builds a source by a round trip: kDoublet is written as Touchstone text seen through the given
// length, then read back by the real reader. The same length goes into measuredThrough, so the
// analysis undoes just the line the generator applied. A length of 0 is a measurement at the feed
// point itself.
MeasuredSource SourceAt(double length, double reflectionUncertainty = 0.0,
                        fixture::FileForm form = {}) {
    MeasuredSource source;
    // The ladder line at its preset impedance has to be the line that RequestFor's request
    // assumes, 400 Ω as the tests below use it. A different preset here would show up as wrong
    // feed points, not as a reading error.
    source.measurement =
        Read(fixture::TouchstoneText(form, kDoublet, ConstantsOf(LineKind::Ladder), 0.92, length));
    source.measuredThrough = length;
    source.reflectionUncertainty = reflectionUncertainty;
    return source;
}

// The size check is fatal to this helper alone and keeps the loop from indexing past the end of b;
// the calling test carries on after it.
void ExpectSameRuns(const std::vector<MatchRun>& a, const std::vector<MatchRun>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first) << i;
        EXPECT_EQ(a[i].last, b[i].last) << i;
    }
}

// Follows each sweep to the length where the measurement was made and compares it with the
// impedance computed straight from the file's S11. This holds for a wrong line factor too, since
// going back to the feed point and forth again over the same length with the same factor cancels.
void ExpectTheMeasurementAtItsLength(const MeasuredModelAnalysis& measured,
                                     const MeasuredSource& source) {
    const FullModelAnalysis& model = measured.model;
    // An uncertain factor gives three sweeps per frequency, so two frequencies make six sweeps.
    ASSERT_EQ(model.sweeps.size(), 3 * model.frequencies.size());
    for (std::size_t sweep = 0; sweep < model.sweeps.size(); ++sweep) {
        // Sweeps are laid out as the whole frequency list repeated once per factor, hence the
        // modulo: with two frequencies, sweep 3 is the second frequency of the second group.
        const double hz = model.frequencies[sweep % model.frequencies.size()].khz * 1000.0;
        // Exact equality is meant: nothing is interpolated here, so a requested frequency must be
        // one of the file's own points. Otherwise the assertion below stops the helper before the
        // iterator is dereferenced.
        const auto point =
            std::find_if(source.measurement.points.begin(), source.measurement.points.end(),
                         [hz](const MeasuredPoint& p) { return p.hz == hz; });
        ASSERT_NE(point, source.measurement.points.end());
        const Impedance seen =
            ImpedanceOfReflection(point->reflection, source.measurement.referenceOhms);
        const TunerPoint atTuner = model.sweeps[sweep].At(source.measuredThrough);
        // The tolerance is relative, because impedances along a mismatched line range from a few
        // ohms to thousands.
        EXPECT_LT(std::abs(Impedance(atTuner.resistance, atTuner.reactance) - seen),
                  1e-6 * std::abs(seen))
            << sweep;
    }
}

// The ranges of the antenna itself, whether the file was measured at its feed point or at
// the shack end of 20 or 35.5 m of line, in any form. With an uncertain line factor, each
// factor is taken both ways: at the measured length the tuner sees what was measured,
// whatever the factor.
TEST(MeasuredModel, AShackEndFileGivesTheRangesOfTheFeedPoint) {
    // Filled in the order of the request's frequencies, because truth[i] is later compared with
    // measured.recovered[i] by index.
    std::vector<FeedPoint> truth;
    for (const double khz : {3650.0, 7100.0}) {
        for (const fixture::KnownPoint& point : kDoublet) {
            if (point.hz == khz * 1000.0) {
                truth.push_back({point.feedPoint, 0});
            }
        }
    }
    for (const double uncertainty : {0.0, 0.02}) {
        const FullModelRequest request = RequestFor({3650.0, 7100.0}, uncertainty);
        const FullModelAnalysis nec = AnalyseAtTuner(request, truth);
        // Without a range to compare, ExpectSameRuns would pass on two empty lists and prove
        // nothing.
        ASSERT_FALSE(nec.runs.empty());
        for (const double length : {0.0, 20.0, 35.5}) {
            // The second form changes format, unit, reference and version together. Its 75 Ω
            // reference checks that the reflection is converted with the file's own reference
            // rather than a fixed 50 Ω.
            for (const fixture::FileForm form :
                 {fixture::FileForm{},
                  fixture::FileForm{fixture::Form::Decibel, fixture::Unit::MHz, 75.0, true, 1}}) {
                SCOPED_TRACE(testing::Message() << uncertainty << " " << length << " m");
                const MeasuredSource source = SourceAt(length, 0.0, form);
                const MeasuredModelAnalysis measured = AnalyseMeasuredModel(request, source);
                // With both an uncertain factor and a length to undo, each factor recovers a
                // different feed point, so the ranges need not equal those of NEC and just the
                // measured length is checked. At 0 m there is no line to undo, and with no
                // uncertainty the one factor is the right one, so the ranges must agree.
                if (uncertainty > 0.0 && length > 0.0) {
                    ExpectTheMeasurementAtItsLength(measured, source);
                } else {
                    ExpectSameRuns(measured.model.runs, nec.runs);
                }
                for (std::size_t i = 0; i < truth.size(); ++i) {
                    // The recovered feed point answers to the nominal factor, so it must match
                    // even when the request carries an uncertainty of 0.02. The 1e-3 Ω leaves room
                    // for the nine digits the generator writes.
                    EXPECT_LT(std::abs(measured.recovered[i].impedance - truth[i].impedance), 1e-3);
                }
                // Uncertain ranges come from the source's own spreads, both zero here; an
                // uncertain line factor by itself must not create them.
                EXPECT_EQ(measured.UncertainRuns().size(), 0u);
                // Past 0 m the recommendation follows the distance to the measured length, so it
                // may rightly differ from the choice made for NEC.
                if (length == 0.0) {
                    EXPECT_EQ(measured.model.recommended, nec.recommended);
                }
            }
        }
    }
}

// With a T network for the tuner, the full model's own verdicts: the shack-end file gives the
// feed point's ranges, and the uncertainty is judged by the network too.
TEST(MeasuredModel, ATunerNetworkJudgesTheMeasurementAsItJudgesNec) {
    FullModelRequest request = RequestFor({3650.0, 7100.0});
    request.network.kind = TunerKind::T;
    // Indices 1 and 4 are the 3650 and 7100 kHz entries of kDoublet, in the same order as the
    // request.
    std::vector<FeedPoint> truth{{kDoublet[1].feedPoint, 0}, {kDoublet[4].feedPoint, 0}};
    const FullModelAnalysis nec = AnalyseAtTuner(request, truth);
    const MeasuredModelAnalysis measured = AnalyseMeasuredModel(request, SourceAt(20.0));
    ExpectSameRuns(measured.model.runs, nec.runs);
    EXPECT_EQ(measured.model.recommendationRule, kNearestMeasurementRule);
    // A spread of 0.01 adds marks of uncertainty but must leave the ranges themselves as the
    // measurement was read.
    const MeasuredModelAnalysis spread = AnalyseMeasuredModel(request, SourceAt(20.0, 0.01));
    ExpectSameRuns(spread.model.runs, nec.runs);
    // The marks are summed as 0 or 1. The sum must lie strictly between none and all: a spread
    // with no effect, or one that marks the whole line, would fail.
    std::size_t uncertain = 0;
    for (std::size_t k = 0; k < spread.model.sampleCount; ++k) {
        uncertain += spread.uncertain[k];
    }
    EXPECT_GT(uncertain, 0u);
    EXPECT_LT(uncertain, spread.model.sampleCount);
}

// Whatever a measurement moved by |ΔS11| in one direction at every frequency, or a line of
// another Z0 within ΔZ0, decides differently from the measurement as read is uncertain;
// what every one of them decides alike is not.
TEST(MeasuredModel, ALengthWhoseVerdictAPerturbationChangesIsUncertain) {
    FullModelRequest request = RequestFor({7000.0, 7100.0, 7200.0});
    request.tuner.rMax = 200.0;
    MeasuredSource source = SourceAt(20.0, 0.01);
    source.lineImpedanceUncertainty = 20.0;
    const MeasuredModelAnalysis measured = AnalyseMeasuredModel(request, source);
    const std::size_t samples = measured.model.sampleCount;
    ASSERT_EQ(measured.uncertain.size(), samples);

    // Becomes 1 for a sample as soon as one of the trials below disagrees with the verdict of the
    // measurement as read. Three impedances times nine reflections, the unmoved one included, make
    // 27 trials.
    std::vector<unsigned char> changes(samples, 0);
    for (const double impedanceShift : {-20.0, 0.0, 20.0}) {
        for (int direction = -1; direction < 8; ++direction) {
            MeasuredSource moved = source;
            // Both spreads are cleared so that each trial is a single definite case, with no
            // uncertainty of its own on top of the shift.
            moved.reflectionUncertainty = 0.0;
            moved.lineImpedanceUncertainty = 0.0;
            for (MeasuredPoint& point : moved.measurement.points) {
                if (direction >= 0) {
                    // Directions are 45° apart and the same step applies to all frequencies of a
                    // trial: direction 2, for example, adds j0.01 to each point. Direction -1
                    // leaves the reading alone, so the impedance shift is also tried by itself.
                    point.reflection += std::polar(0.01, direction * std::numbers::pi / 4.0);
                    // A step can carry a strongly reflecting point past the unit circle. Dividing
                    // by the magnitude brings 1.004 back to 1, while a point already inside is
                    // divided by 1 and stays put.
                    point.reflection /= std::max(1.0, std::abs(point.reflection));
                }
            }
            // The trials assume 380, 400 and 420 Ω, the ends and middle of the ±20 Ω spread. The
            // file isn't rewritten; what changes is the line used to undo it.
            FullModelRequest shifted = request;
            shifted.line.impedance = 400.0 + impedanceShift;
            const MeasuredModelAnalysis other = AnalyseMeasuredModel(shifted, moved);
            for (std::size_t k = 0; k < samples; ++k) {
                const bool suits = other.model.SampleMatches(k);
                changes[k] |= suits != measured.model.SampleMatches(k);
            }
        }
    }
    std::size_t uncertainCount = 0;
    for (std::size_t k = 0; k < samples; ++k) {
        uncertainCount += measured.uncertain[k];
        // The implication runs one way: a sample that a trial flips must be marked. The sum of the
        // marks then shows that they exist without covering the whole line.
        if (changes[k] != 0) {
            EXPECT_TRUE(measured.SampleUncertain(k)) << measured.model.lengths[k] << " m";
        }
    }
    EXPECT_GT(uncertainCount, 0u);
    EXPECT_LT(uncertainCount, samples);
    // The spread holds the feed point as read.
    for (const RecoveredFeedPoint& point : measured.recovered) {
        // Resistance and reactance are bounded separately, so lowest and highest are corners of a
        // box around the reading, not necessarily impedances that some trial produced.
        ASSERT_TRUE(point.lowest && point.highest);
        EXPECT_LE(point.lowest->real(), point.impedance.real());
        EXPECT_GE(point.highest->real(), point.impedance.real());
        EXPECT_LE(point.lowest->imag(), point.impedance.imag());
        EXPECT_GE(point.highest->imag(), point.impedance.imag());
    }
}

// Measured at the shack end of 19 m, the recommendation is the range nearest 19 m rather
// than the longest: there the errors of going back and forth mostly cancel.
TEST(MeasuredModel, RecommendsTheRangeNearestTheMeasuredLength) {
    FullModelRequest request = RequestFor({7100.0});
    request.tuner.rMax = 200.0;
    const FullModelAnalysis atFeed = AnalyseMeasuredModel(request, SourceAt(0.0)).model;
    // At least two ranges are needed, or picking the nearest one would be no choice at all.
    ASSERT_GE(atFeed.ranges.size(), 2u);
    const MeasuredModelAnalysis atShack = AnalyseMeasuredModel(request, SourceAt(19.0));
    ASSERT_TRUE(atShack.recommendedNearMeasurement);
    ASSERT_TRUE(atShack.model.recommended.has_value());
    const LineRange& chosen = atShack.model.ranges[*atShack.model.recommended];
    double nearest = 1e9;
    for (const LineRange& range : atShack.model.ranges) {
        const double first = atShack.model.lengths[range.first];
        const double last = atShack.model.lengths[range.last];
        // Distance from 19 m to a range, 0 when the range contains it: 20 to 22 m gives 1, 15 to
        // 18 m gives 1, 17 to 25 m gives 0.
        nearest = std::min(nearest, 19.0 < first ? first - 19.0 : std::max(0.0, 19.0 - last));
    }
    const double first = atShack.model.lengths[chosen.first];
    const double last = atShack.model.lengths[chosen.last];
    // Exact equality works since both sides come from the same arithmetic on the same lengths.
    // When two ranges are equally near, either choice passes.
    EXPECT_EQ(19.0 < first ? first - 19.0 : std::max(0.0, 19.0 - last), nearest);
    EXPECT_FALSE(AnalyseMeasuredModel(request, SourceAt(0.0)).recommendedNearMeasurement);
}

// One way of spoiling a valid request and source. The message is compared as a prefix, so an entry
// may stop before a computed number, as the negative resistance case does.
struct Refusal {
    const char* name;
    std::function<void(FullModelRequest&, MeasuredSource&)> change;
    std::string message;
};

TEST(MeasuredModel, RefusesWhatTheMeasurementCannotAnswer) {
    const Refusal kCases[] = {
        {"outside the span",
         [](FullModelRequest& r, MeasuredSource&) {
             r = RequestFor({3650.0, 14150.0});
         },
         "la fréquence 14150 kHz est hors de la mesure (3500 à 7200 kHz)"},
        {"a whole band beyond the span",
         [](FullModelRequest& r, MeasuredSource&) {
             // The 14150 kHz given here stands for its whole band, so the refusal names 14000 kHz,
             // the first frequency out of the span, instead of the one asked for.
             r.columns = ChooseColumns({{}, {14150.0}, BandPlan::France});
         },
         "la fréquence 14000 kHz est hors de la mesure (3500 à 7200 kHz)"},
        {"negative length", [](FullModelRequest&, MeasuredSource& s) { s.measuredThrough = -1.0; },
         "la longueur de ligne de la mesure doit être de 0 à 10000 m (-1 m)"},
        {"|ΔS11| above 1",
         [](FullModelRequest&, MeasuredSource& s) { s.reflectionUncertainty = 1.5; },
         "l'écart de mesure |ΔS11| doit être de 0 à 1 (1.5)"},
        {"ΔZ0 up to Z0",
         [](FullModelRequest&, MeasuredSource& s) { s.lineImpedanceUncertainty = 400.0; },
         "l'écart d'impédance de la ligne doit être positif ou nul et sous son impédance de 400 "
         "Ω (400 Ω)"},
        {"line factor",
         [](FullModelRequest& r, MeasuredSource&) { r.inputs.lineVelocityFactor = 0; },
         "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle complet (0)"},
        {"more than the line can give back",
         [](FullModelRequest&, MeasuredSource& s) {
             // With |S11| = 1 at the shack, undoing the loss of 20 m of line yields a reflection
             // above 1 at the feed point, which no resistance of 0 or more can give.
             for (MeasuredPoint& point : s.measurement.points) {
                 point.reflection = {0.0, 1.0};
             }
         },
         "à 3650 kHz, la mesure ramenée au point d'alimentation donne une résistance négative "},
    };
    for (const Refusal& c : kCases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so that one case's change can't leak into the next.
        FullModelRequest request = RequestFor({3650.0, 7100.0});
        MeasuredSource source = SourceAt(20.0);
        c.change(request, source);
        try {
            // The result is dropped on purpose: returning at all is the failure. An exception of
            // another type than ChoiceError isn't caught here and fails the test through gtest.
            AnalyseMeasuredModel(request, source);
            ADD_FAILURE() << "no refusal";
        } catch (const ChoiceError& error) {
            // When the actual message is shorter than expected, substr returns what there is, and
            // the comparison fails instead of throwing.
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
    }
}

}  // namespace
}  // namespace levy::test
