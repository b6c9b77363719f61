// SPDX-License-Identifier: GPL-3.0-or-later
// The full model at the tuner, from feed points given here rather than by nec2c.
#include "fullmodel/full_model.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <functional>

#include "analysis/analysis.h"
#include "antenna/antenna_error.h"
#include "calc/calculation_error.h"

namespace levy::test {
namespace {

constexpr std::size_t k1840 = 0;
constexpr std::size_t k3650 = 2;
constexpr std::size_t k7100 = 4;

std::vector<Column> ColumnsOf(std::initializer_list<std::size_t> items,
                              std::vector<double> extra = {},
                              std::optional<BandPlan> wholeBand = std::nullopt) {
    ColumnChoice choice;
    for (std::size_t item : items) {
        choice.listItems.set(item);
    }
    choice.extraKhz = std::move(extra);
    choice.wholeBandOf = wholeBand;
    return ChooseColumns(choice);
}

// A lossless 400 Ω line, so that what it does to a load has a closed form.
FullModelRequest LosslessRequest(std::vector<Column> columns) {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "20"});
    request.columns = std::move(columns);
    request.line = {LineKind::Ladder, 400.0, 0.0};
    return request;
}

std::vector<FeedPoint> Loads(std::initializer_list<Impedance> impedances) {
    std::vector<FeedPoint> points;
    for (const Impedance z : impedances) {
        points.push_back({z, 21});
    }
    return points;
}

struct Span {
    double first;
    double last;
};

std::vector<Span> SpansOf(const FullModelAnalysis& analysis) {
    std::vector<Span> spans;
    for (const LineRange& range : analysis.ranges) {
        spans.push_back({analysis.lengths[range.first], analysis.lengths[range.last]});
    }
    return spans;
}

void ExpectSpans(const FullModelAnalysis& analysis, const std::vector<Span>& expected) {
    const std::vector<Span> actual = SpansOf(analysis);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(actual[i].last, expected[i].last, 1e-9) << i;
    }
}

TEST(FullModel, AWholeBandIsItsEdgesAndItsCentre) {
    const std::vector<EvaluatedFrequency> frequencies =
        EvaluatedFrequencies(ColumnsOf({k7100, k3650}, {5360.0}, BandPlan::France));
    std::vector<std::string> names;
    std::vector<std::size_t> columns;
    for (const EvaluatedFrequency& frequency : frequencies) {
        names.push_back(frequency.name);
        columns.push_back(frequency.column);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"3500", "3650", "3800", "7000", "7100", "7200",
                                               "5351.5", "5359", "5366.5"}));
    EXPECT_EQ(columns, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(EvaluatedFrequencies(ColumnsOf({k7100}, {5360.0})).size(), 2u);
}

// A matched line shows Z0 at every length: one range over the whole line, cut at its centre,
// its margin that of 400 Ω against R_MAX 1500 Ω.
TEST(FullModel, AMatchedLineSuitsEverywhere) {
    const FullModelAnalysis analysis =
        AnalyseAtTuner(LosslessRequest(ColumnsOf({k7100})), Loads({400.0}));
    ExpectSpans(analysis, {{0.0, 20.0}});
    ASSERT_TRUE(analysis.recommended);
    EXPECT_NEAR(analysis.lengths[analysis.ranges[0].centre], 10.0, 1e-9);
    EXPECT_NEAR(analysis.ranges[0].weakestFactor, 1500.0 / 400.0, 1e-9);
    EXPECT_EQ(analysis.sampleCount, 201u);
}

// ZL = 4 Z0 on a lossless line: R = ZL Z0² (1 + t²) / (Z0² + ZL² t²) with t = tan βl stays
// under 1500 Ω for |t| ≥ 0.0668, i.e. farther than 0.4125 m from every half wave (19.423 m
// at 7100 kHz and a factor of 0.92); |X| never exceeds 750 Ω.
TEST(FullModel, RangesAreWhereTheTunersLimitsHold) {
    const FullModelAnalysis analysis =
        AnalyseAtTuner(LosslessRequest(ColumnsOf({k7100})), Loads({1600.0}));
    ExpectSpans(analysis, {{0.5, 19.0}, {19.9, 20.0}});
    ASSERT_TRUE(analysis.recommended);
    const LineRange& best = analysis.ranges[*analysis.recommended];
    EXPECT_NEAR(analysis.lengths[best.centre], 9.7, 1e-9);
    EXPECT_NEAR(best.tolerance, 9.2, 1e-9);
    // In the report's own layout, ends being the first lengths that no longer suit.
    EXPECT_EQ(ReportOfRuns(analysis.runs, analysis.lengths.size(), 20.0),
              "Longueurs de ligne possibles:\r\n\r\n 0.5  à   19.1\r\n 19.9  à   20\r\n");

    FullModelRequest stricter = LosslessRequest(ColumnsOf({k7100}));
    stricter.tuner.rMax = 200.0;
    stricter.tuner.swrMax = 2.5;
    const FullModelAnalysis narrow = AnalyseAtTuner(stricter, Loads({1600.0}));
    ASSERT_EQ(narrow.ranges.size(), 1u);
    EXPECT_GT(narrow.lengths[narrow.ranges[0].first], 0.5);
    EXPECT_LT(narrow.lengths[narrow.ranges[0].last], 19.0);
}

// Each frequency is swept too at the four corners of its feed point's convergence estimate,
// at every line factor: a length must suit them all.
TEST(FullModel, AConvergenceEstimateOnlyNarrowsTheRanges) {
    FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
    const FullModelAnalysis exact = AnalyseAtTuner(request, Loads({1600.0}));
    std::vector<FeedPoint> estimated = Loads({1600.0});
    estimated[0].convergencePct = 5.0;
    const FullModelAnalysis uncertain = AnalyseAtTuner(request, estimated);
    EXPECT_EQ(uncertain.sweeps.size(), 5u);
    EXPECT_EQ(uncertain.feedPointSweeps, 1u);
    std::size_t fewer = 0;
    for (std::size_t i = 0; i < exact.sampleCount; ++i) {
        EXPECT_TRUE(!uncertain.SampleMatches(i) || exact.SampleMatches(i)) << i;
        fewer += exact.SampleMatches(i) && !uncertain.SampleMatches(i);
    }
    EXPECT_GT(fewer, 0u);
    request.lineFactorUncertainty = 0.02;
    EXPECT_EQ(AnalyseAtTuner(request, estimated).sweeps.size(), 15u);
    // A single run's unknown distance adds no sweep.
    estimated[0].convergencePct = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(AnalyseAtTuner(request, estimated).sweeps.size(), 3u);
}

// A short wire's |Z| is nearly all reactance: its estimate's reach would take R through zero,
// and the box's SWR at no line to infinity. 2 × 5 m on 1840 kHz, as the engine gives it.
TEST(FullModel, AShortWiresEstimateKeepsItsResistancePositive) {
    const FullModelRequest request = LosslessRequest(ColumnsOf({k1840}));
    std::vector<FeedPoint> shortWire{FeedPoint({0.719, -4541.318}, 351)};
    shortWire[0].convergencePct = 0.167;
    const FullModelAnalysis analysis = AnalyseAtTuner(request, shortWire);
    ASSERT_EQ(analysis.sweeps.size(), 5u);
}

TEST(FullModel, AnUncertainLineFactorOnlyNarrowsTheRanges) {
    FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
    const FullModelAnalysis exact = AnalyseAtTuner(request, Loads({1600.0}));
    request.lineFactorUncertainty = 0.02;
    const FullModelAnalysis uncertain = AnalyseAtTuner(request, Loads({1600.0}));
    EXPECT_EQ(uncertain.sweeps.size(), 3u);
    std::size_t fewer = 0;
    for (std::size_t i = 0; i < exact.sampleCount; ++i) {
        EXPECT_TRUE(!uncertain.SampleMatches(i) || exact.SampleMatches(i)) << i;
        fewer += exact.SampleMatches(i) && !uncertain.SampleMatches(i);
    }
    EXPECT_GT(fewer, 0u);
}

TEST(FullModel, TheWeakestFrequencyHasTheLeastMargin) {
    const std::vector<Column> columns = ColumnsOf({}, {7000.0, 7100.0});
    // At 9.7 m the 1600 Ω load shows about 100 Ω (a margin of about 10), the matched one
    // 400 Ω (3.75).
    const FullModelAnalysis analysis =
        AnalyseAtTuner(LosslessRequest(columns), Loads({1600.0, 400.0}));
    ASSERT_TRUE(analysis.recommended);
    const LineRange& best = analysis.ranges[*analysis.recommended];
    EXPECT_EQ(best.weakestColumn, 1u);
    EXPECT_NEAR(best.weakestFactor, 3.75, 1e-9);
    // On a tie, the first.
    const FullModelAnalysis tie = AnalyseAtTuner(LosslessRequest(columns), Loads({400.0, 400.0}));
    EXPECT_EQ(tie.ranges[0].weakestColumn, 0u);
}

TEST(FullModel, PointsOfTheSamplesAreThePointsAtEachLength) {
    FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
    request.line = {};
    const FullModelAnalysis analysis = AnalyseAtTuner(request, Loads({{5299.5, -817.8}}));
    const std::vector<TunerPoint> points = analysis.SamplePoints(0, 64, 100);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const TunerPoint exact = analysis.PointAt(0, analysis.lengths[64 + k]);
        EXPECT_NEAR(points[k].resistance, exact.resistance, 1e-6);
        EXPECT_NEAR(points[k].lossDb, exact.lossDb, 1e-9);
    }
}

TEST(FullModel, WithoutFrequencyEveryLengthSuits) {
    const FullModelAnalysis analysis = AnalyseAtTuner(LosslessRequest({}), {});
    ExpectSpans(analysis, {{0.0, 20.0}});
    EXPECT_FALSE(analysis.ranges[0].weakestColumn);
}

struct Refusal {
    std::function<void(FullModelRequest&)> change;
    std::string message;
};

TEST(FullModel, RefusesValuesOutOfTheirRange) {
    const Refusal refusals[] = {
        {[](FullModelRequest& r) { r.inputs.lineVelocityFactor = 0.0; },
         "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle complet (0)"},
        {[](FullModelRequest& r) { r.inputs.lineVelocityFactor = 1.2; },
         "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle complet "
         "(1.2)"},
        {[](FullModelRequest& r) { r.lineFactorUncertainty = 0.92; },
         "l'écart du coefficient de la ligne (0.92) doit être positif et inférieur au "
         "coefficient (0.92)"},
        {[](FullModelRequest& r) { r.lineFactorUncertainty = 0.5; },
         "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.5 : de 0.42 à 1.42) "
         "doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        {[](FullModelRequest& r) {
             r.inputs.lineVelocityFactor = 0.15;
             r.lineFactorUncertainty = 0.06;
         },
         "le coefficient de vélocité de la ligne et son écart (0.15 ± 0.06 : de 0.09 à 0.21) "
         "doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        // The ends as typed, not as a double's difference (0.0900000000000001).
        {[](FullModelRequest& r) { r.lineFactorUncertainty = 0.83; },
         "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.83 : de 0.09 à 1.75) "
         "doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        {[](FullModelRequest& r) { r.line.impedance = 5.0; },
         "l'impédance de la ligne doit être de 10 à 2000 Ω (5 Ω)"},
        {[](FullModelRequest& r) { r.line.lossAt10Mhz = -1.0; },
         "les pertes de la ligne doivent être de 0 à 100 dB par 100 m à 10 MHz (-1 dB)"},
        {[](FullModelRequest& r) { r.tuner.rMin = 1500.0; },
         "les limites du coupleur doivent vérifier 0 ≤ R_MIN < R_MAX et X_MAX > 0"},
        {[](FullModelRequest& r) { r.tuner.xMax = NAN; },
         "les limites du coupleur doivent vérifier 0 ≤ R_MIN < R_MAX et X_MAX > 0"},
        {[](FullModelRequest& r) { r.tuner.swrMax = 1.0; },
         "le ROS maximal doit être plus grand que 1 (1)"},
        {[](FullModelRequest& r) { r.tuner.lossMaxDb = -0.5; },
         "les pertes maximales doivent être positives ou nulles (-0.5 dB)"},
        {[](FullModelRequest& r) { r.antenna.wireDiameterMm = 0.0; },
         "le diamètre du fil doit être de 0.05 à 100 mm (0 mm)"},
        {[](FullModelRequest& r) { r.inputs.armLength = 0.0; },
         "la longueur du bras doit être un nombre plus grand que 0 (0 m)"},
    };
    for (const Refusal& refusal : refusals) {
        FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
        refusal.change(request);
        try {
            AnalyseAtTuner(request, Loads({400.0}));
            ADD_FAILURE() << "accepted: " << refusal.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), refusal.message);
            EXPECT_TRUE(dynamic_cast<const ChoiceError*>(&error) ||
                        dynamic_cast<const AntennaError*>(&error));
        }
    }
    FullModelRequest tooLong = LosslessRequest(ColumnsOf({k7100}));
    tooLong.inputs.maxLineLength = 10000.5;
    EXPECT_THROW(AnalyseAtTuner(tooLong, Loads({400.0})), CalculationError);
    EXPECT_THROW(AnalyseAtTuner(LosslessRequest(ColumnsOf({k7100})), Loads({})), ChoiceError);
}

// The spans' own ends are admitted, and a hair beyond them is not.
TEST(FullModel, AdmitsTheEdgesOfEachPhysicalSpan) {
    struct Edge {
        double lineFactor;
        double wireMm;
        bool admitted;
    };
    for (const Edge edge :
         {Edge{0.1, 0.05, true}, Edge{1.0, 100.0, true}, Edge{0.0999, 2.0, false},
          Edge{0.92, 0.0499, false}, Edge{1e-200, 2.0, false}, Edge{0.92, 1e-15, false}}) {
        FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
        request.inputs.lineVelocityFactor = edge.lineFactor;
        request.antenna.wireDiameterMm = edge.wireMm;
        if (edge.admitted) {
            EXPECT_NO_THROW(AnalyseAtTuner(request, Loads({400.0}))) << edge.lineFactor;
        } else {
            EXPECT_THROW(AnalyseAtTuner(request, Loads({400.0})), ChoiceError) << edge.lineFactor;
        }
    }
}

// A number the formats would write that is none: the calculation's fault, never an answer.
TEST(FullModel, ANonFiniteResultIsACalculationFault) {
    const Impedance cases[] = {
        {NAN, 0.0},        // a feed point that is not a number
        {INFINITY, 10.0},  // nor an infinite one
        {0.0, 150.0},      // no resistance: on a lossless line, an infinite SWR
        {-20.0, 75.0},     // a load that gives power back: no loss to take a log of
    };
    for (const Impedance load : cases) {
        try {
            AnalyseAtTuner(LosslessRequest(ColumnsOf({k7100})), Loads({load}));
            ADD_FAILURE() << "accepted " << load;
        } catch (const CalculationError& error) {
            EXPECT_EQ(error.fault(), Fault::NotFinite) << load;
        }
    }
}

// Cells are frequencies × samples, a whole band counting its three: the simple model's
// bound of 150 million, refused before nec2c is asked for anything; and 10000 frequencies.
TEST(FullModel, RefusesMoreThan150MillionCells) {
    struct Size {
        std::size_t frequencies;
        const char* max;
        bool admitted;
    };
    for (const Size size : {Size{1499, "10000", true}, Size{1500, "10000", false},
                            Size{9999, "1500", true}, Size{10000, "1500", false}}) {
        FullModelRequest request = LosslessRequest({});
        request.inputs.maxLineLength = std::stod(size.max);
        for (std::size_t i = 0; i < size.frequencies; ++i) {
            const double khz = 1000.0 + 0.5 * double(i);
            request.columns.push_back({KilohertzText(khz), khz, khz});
        }
        if (size.admitted) {
            EXPECT_NO_THROW(CheckFullModel(request)) << size.frequencies;
        } else {
            try {
                CheckFullModel(request);
                ADD_FAILURE() << "accepted " << size.frequencies;
            } catch (const ChoiceError& error) {
                const std::string samples = size.max == std::string("10000") ? "100001" : "15001";
                EXPECT_EQ(error.what(),
                          "modèle complet trop grand : " + std::to_string(size.frequencies) +
                              " fréquences × " + samples + " longueurs, soit " +
                              std::to_string(size.frequencies * std::stoul(samples)) +
                              " cellules (150 millions au plus)");
            }
        }
    }
    // Each frequency a run of nec2c: 10000 at most, however short the line.
    FullModelRequest many = LosslessRequest({});
    many.inputs.maxLineLength = 0.0;
    for (std::size_t i = 0; i < 10001; ++i) {
        const double khz = 1000.0 + 0.5 * double(i);
        many.columns.push_back({KilohertzText(khz), khz, khz});
    }
    EXPECT_THROW(
        {
            try {
                CheckFullModel(many);
            } catch (const ChoiceError& error) {
                EXPECT_STREQ(error.what(),
                             "modèle complet trop grand : 10001 fréquences évaluées (10000 au "
                             "plus, chacune un calcul NEC-2)");
                throw;
            }
        },
        ChoiceError);
    many.columns.pop_back();
    EXPECT_NO_THROW(CheckFullModel(many));
    FullModelRequest band = LosslessRequest(ColumnsOf({k7100}, {}, BandPlan::France));
    band.inputs.maxLineLength = 10000.0;
    for (std::size_t i = 0; i < 499; ++i) {
        band.columns.push_back(band.columns.front());
    }
    EXPECT_THROW(CheckFullModel(band), ChoiceError);  // 500 bands, 1500 frequencies
}

}  // namespace
}  // namespace levy::test

namespace levy::test {
namespace {

// A T network on a lossy line: each range's ends match exactly, its weakest frequency's
// measure is the worst total loss at its centre, and the recommendation is the least of
// those among the ranges with ±0.3 m, or the longest range when none has it.
TEST(FullModelNetwork, RecommendationCountsEveryDecibel) {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "20", "0.92", "40"});
    request.columns = ColumnsOf({k3650, k7100});
    request.network.kind = TunerKind::T;
    const FullModelAnalysis analysis =
        AnalyseAtTuner(request, Loads({Impedance(30.0, -250.0), Impedance(2400.0, 900.0)}));
    ASSERT_FALSE(analysis.ranges.empty());
    ASSERT_TRUE(analysis.recommended);
    for (const LineRange& range : analysis.ranges) {
        double worst = 0.0;
        for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
            EXPECT_TRUE(analysis.CheckAt(f, analysis.lengths[range.first]).matched);
            EXPECT_TRUE(analysis.CheckAt(f, analysis.lengths[range.last]).matched);
            worst =
                std::max(worst, analysis.CheckAt(f, analysis.lengths[range.centre]).TotalLossDb());
        }
        EXPECT_DOUBLE_EQ(range.weakestFactor, worst);
    }
    const LineRange& chosen = analysis.ranges[*analysis.recommended];
    if (analysis.recommendationRule == kLeastLossRule) {
        EXPECT_GE(chosen.tolerance + 1e-9, kLeastTolerance);
        for (const LineRange& range : analysis.ranges) {
            if (range.tolerance + 1e-9 >= kLeastTolerance) {
                EXPECT_LE(chosen.weakestFactor, range.weakestFactor);
            }
        }
    } else {
        EXPECT_EQ(analysis.recommendationRule, kLeastLossFallbackRule);
    }
    // The box keeps the longest range and says so.
    request.network.kind = TunerKind::Box;
    EXPECT_EQ(AnalyseAtTuner(request, Loads({Impedance(30.0, -250.0), Impedance(2400.0, 900.0)}))
                  .recommendationRule,
              kWidestRangeRule);
}

// With a rating, a sample suits exactly where every frequency has a setting within it: the
// ranges, read from the map, against the exact check at every sample; at the rating's edge
// (halfway between the least and the greatest peak the free settings take), a rating above
// every peak changes nothing.
TEST(FullModelNetwork, ARatingRemovesTheLengthsWithoutASettingWithinIt) {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "20", "0.92", "40"});
    request.columns = ColumnsOf({k3650, k7100});
    request.network.kind = TunerKind::T;
    request.network.t.power.watts = 400.0;
    const std::vector<FeedPoint> loads = Loads({Impedance(30.0, -250.0), Impedance(2400.0, 900.0)});
    const FullModelAnalysis free = AnalyseAtTuner(request, loads);
    double lowest = 1e300;
    double highest = 0.0;
    for (std::size_t sample = 0; sample < free.sampleCount; ++sample) {
        for (std::size_t f = 0; f < free.frequencies.size(); ++f) {
            const TunerCheck check = free.CheckAt(f, free.lengths[sample]);
            if (check.match) {
                const TStress& s = check.match->tStress;
                lowest = std::min(lowest, s.c2.peakVolts);
                highest = std::max(highest, s.c2.peakVolts);
            }
        }
    }
    for (const double share : {0.5, 1.0 + 1e-6}) {
        FullModelRequest rated = request;
        rated.network.t.power.ratings.capacitorVolts =
            share > 1.0 ? highest * share : lowest + share * (highest - lowest);
        const FullModelAnalysis analysis = AnalyseAtTuner(rated, loads);
        std::size_t differ = 0;
        std::size_t refused = 0;
        for (std::size_t sample = 0; sample < analysis.sampleCount; ++sample) {
            bool exact = true;
            for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
                exact = exact && analysis.CheckAt(f, analysis.lengths[sample]).matched;
            }
            differ += exact != analysis.SampleMatches(sample) ? 1 : 0;
            refused += exact != free.SampleMatches(sample) ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u) << share;
        if (share > 1.0) {
            EXPECT_EQ(SpansOf(analysis).size(), SpansOf(free).size());
        } else {
            EXPECT_GT(refused, 10u);
        }
    }
}

// The power, a rating and a real balun's parts out of their range, each in French.
TEST(FullModelNetwork, BadPowerRatingsAndBalunAreRefusedInFrench) {
    struct Case {
        const char* name;
        std::function<void(FullModelRequest&)> change;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"half a watt", [](FullModelRequest& r) { r.network.t.power.watts = 0.5; },
         "la puissance doit être de 1 à 10000 W (0.5 W)"},
        {"a rating of 0", [](FullModelRequest& r) { r.network.t.power.ratings.coilAmps = 0.0; },
         "la tenue maximale d'une pièce doit être un nombre plus grand que 0"},
        {"a balun of 0 µH",
         [](FullModelRequest& r) {
             r.balunCore = {0.0, 2.0};
         },
         "la self du balun doit être un nombre plus grand que 0"},
        {"a balun's Q of 0",
         [](FullModelRequest& r) {
             r.balunCore = {100.0, 0.0};
         },
         "le Q du balun doit être plus grand que 0"},
    };
    for (const Case& c : cases) {
        FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
        request.network.kind = TunerKind::T;
        c.change(request);
        try {
            CheckFullModel(request);
            ADD_FAILURE() << c.name;
        } catch (const ChoiceError& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(FullModelNetwork, BadPartsAreRefusedInFrench) {
    struct Case {
        const char* name;
        std::function<void(TunerChoice&)> change;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"min above max",
         [](TunerChoice& c) {
             c.t.c1Pf = {300.0, 250.0};
         },
         "dépasse le maximum"},
        {"Q of 0", [](TunerChoice& c) { c.t.coilQ = 0.0; }, "Q de la self"},
        {"negative C",
         [](TunerChoice& c) {
             c.t.c2Pf = {-5.0, 250.0};
         },
         "valeur positive"},
        {"T from 0 pF",
         [](TunerChoice& c) {
             c.t.c2Pf = {0.0, 250.0};
         },
         "commencer à 0"},
        {"L's negative coil",
         [](TunerChoice& c) {
             c.kind = TunerKind::L;
             c.l.lMaxUh = -1.0;
         },
         "la self"},
    };
    for (const Case& c : cases) {
        FullModelRequest request = LosslessRequest(ColumnsOf({k7100}));
        request.network.kind = TunerKind::T;
        c.change(request.network);
        try {
            CheckFullModel(request);
            ADD_FAILURE() << c.name;
        } catch (const ChoiceError& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace levy::test
