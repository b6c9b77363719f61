// SPDX-License-Identifier: GPL-3.0-or-later
// What the Courbes window shows, without a display: option texts, French numbers, the
// recommendation, the check of a line, the shading and the reduced series; the map of arms.
#include "present/map_model.h"
#include "present/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace levy::present {
namespace {

// Positions in the band list, used as bit numbers in MainInputs::bands. They differ from the
// columns of an Analysis, which count only the chosen bands: with these three chosen, 14150 kHz is
// bit 6 but column 2.
constexpr std::size_t k3650 = 2;
constexpr std::size_t k7100 = 4;
constexpr std::size_t k14150 = 6;

// Starts from one ordinary antenna so that a test states only what it changes. With a line of 20 m
// and samples 0.1 m apart, the analysis has 201 samples, 0 to 200; the expected indices below rest
// on that. An empty list leaves no band chosen, which is a valid input.
MainInputs Inputs(std::initializer_list<std::size_t> bands, std::string max = "20",
                  double threshold = kLowImpedanceThreshold) {
    MainInputs inputs;
    inputs.texts = {"0.95", "10", "0.92", std::move(max)};
    for (std::size_t band : bands) {
        inputs.bands.set(band);
    }
    inputs.threshold = threshold;
    return inputs;
}

// Goes straight to the analysis, without the French error text that ComputeCourbes gives, so it
// suits inputs that are expected to calculate.
Analysis AnalysisOf(const MainInputs& inputs, const CourbesOptions& options = {}) {
    return Analyse(CourbesRequest(inputs, options));
}

TEST(CourbesOptions, NumbersReadWithACommaOrAPointAndNothingElse) {
    // NaN marks a text that must be refused. It can't be mistaken for a real expectation, because
    // "nan" and "inf" typed by the user are refused too.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::pair<const char*, double> cases[] = {
        {"", 0.0},       {"  ", 0.0},   {"0,02", 0.02},  {" 0.02 ", 0.02}, {"-0,01", -0.01},
        {"1e-3", 0.001}, {"abc", none}, {"0,0,2", none}, {"2m", none},     {"1e400", none},
        {"inf", none},   {"nan", none}, {"+1", none},    {",", none},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<double> value = ReadOptionNumber(text);
        // NaN compares unequal even to itself, so the marker has to be recognised with isnan and
        // not with ==.
        if (std::isnan(expected)) {
            EXPECT_FALSE(value.has_value()) << text;
        } else {
            // Stops the test here if nothing was read, since dereferencing an empty optional on
            // the next line is undefined behaviour.
            ASSERT_TRUE(value.has_value()) << text;
            EXPECT_DOUBLE_EQ(*value, expected) << text;
        }
    }
    // An empty hint means the field is accepted. The hint is stricter than ReadOptionNumber:
    // "-0,01" reads as a number above, but an uncertainty can't be negative. The last text has a
    // letter o in place of a zero.
    EXPECT_EQ(UncertaintyHint("0,02"), "");
    EXPECT_EQ(UncertaintyHint(""), "");
    EXPECT_NE(UncertaintyHint("-0,01"), "");
    EXPECT_NE(UncertaintyHint("0,o2"), "");
}

TEST(CourbesOptions, FrequencyListsSplitOnBlanksAndSemicolons) {
    struct Case {
        const char* text;
        std::vector<double> khz;
        const char* hintNames;  // empty when the list reads
    };
    // The comma is the decimal mark, so it can't separate entries: "5360 ; 50150,5" is two
    // frequencies. A run such as ";;" adds no empty entry, and "1000000,5" is just over the upper
    // limit of 1000000 kHz.
    const Case cases[] = {
        {"", {}, ""},
        {"5360", {5360.0}, ""},
        {"5360 ; 50150,5", {5360.0, 50150.5}, ""},
        {" 5360\t7100;;1840 ", {5360.0, 7100.0, 1840.0}, ""},
        {"5360 abc", {}, "« abc »"},
        {"0", {}, "« 0 »"},
        {"-7100", {}, "« -7100 »"},
        {"1000000,5", {}, "« 1000000,5 »"},
    };
    for (const Case& c : cases) {
        const FrequencyList list = ReadFrequencyList(c.text);
        if (*c.hintNames == '\0') {
            EXPECT_EQ(list.hint, "") << c.text;
            EXPECT_EQ(list.khz, c.khz) << c.text;
        } else {
            // Only the quoted entry is looked for, so the rest of the sentence may change. For
            // "5360 abc" the hint must point at "abc", not at the entry that reads.
            EXPECT_NE(list.hint.find(c.hintNames), std::string::npos) << list.hint;
        }
    }
}

TEST(CourbesTexts, FrenchDecimalsHaveACommaAndNoNegativeZero) {
    EXPECT_EQ(FrenchDecimal(17.700000000000003, 1), "17,7");
    EXPECT_EQ(FrenchDecimal(0.95, 2), "0,95");
    EXPECT_EQ(FrenchDecimal(10000.0, 1), "10000,0");
    // A tiny negative would round to "-0,0" with ordinary formatting; the sign must go once the
    // rounded digits are all zero. The next case shows that a negative which survives rounding
    // keeps its sign.
    EXPECT_EQ(FrenchDecimal(-1e-17, 1), "0,0");
    EXPECT_EQ(FrenchDecimal(-0.5, 1), "-0,5");
}

TEST(CourbesTexts, RecommendationNamesTheLengthToleranceAndWeakestBand) {
    struct Case {
        const char* name;
        MainInputs inputs;
        CourbesOptions options;
        const char* text;
    };
    CourbesOptions wholeBand;
    wholeBand.wholeBand = true;
    // For 7100 kHz the suitable ranges are 0 to 4,0 m and 15,5 to 20,0 m. The advice takes the
    // wider one: its middle is 17,75 and its half-width 2,25, shown as 17,7 and 2,2. With no band
    // chosen the whole line suits, hence 10,0 ± 10,0.
    const Case cases[] = {
        {"one band",
         Inputs({k7100}),
         {},
         "Longueur conseillée : 17,7 m (± 2,2 m) — bande la plus faible : 7100 kHz (0,95)"},
        {"whole band", Inputs({k7100}), wholeBand,
         "Longueur conseillée : 17,9 m (± 2,0 m) — bande la plus faible : 7000-7200 kHz (0,9"},
        {"no band", Inputs({}), {}, "Longueur conseillée : 10,0 m (± 10,0 m)"},
        {"none suits",
         Inputs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         {},
         "Aucune longueur ne convient à toutes les bandes."},
    };
    for (const Case& c : cases) {
        const std::string text = RecommendationText(AnalysisOf(c.inputs, c.options));
        // Compares only as many bytes as the expected text has. That lets the whole band case stop
        // at "(0,9" and leave the second decimal of the factor open.
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << c.name;
    }
}

TEST(CourbesTexts, CheckOfALineSaysWhichWayToTheNearestSuitableLength) {
    struct Case {
        const char* name;
        MainInputs inputs;
        double length;
        const char* verdict;
    };
    // The distances run to the edges of the suitable ranges. At 10,0 m, between 4,0 and 15,5, that
    // is 5,5 m longer or 6,0 m shorter. With a line of only 10 m the upper range is out of reach,
    // so 8,0 m can only be shortened by 4,0. The length is first taken to a sample, so 17.04 is
    // reported as 17,0.
    const Case cases[] = {
        {"between two ranges", Inputs({k7100}), 10.0,
         "déjà coupée à 10,0 m ? Rallonger de 5,5 m ou raccourcir de 6,0 m"},
        {"within a range", Inputs({k7100}), 17.04,
         "17,0 m convient à toutes les bandes (plage de 15,5 m à 20,0 m)."},
        {"nothing longer", Inputs({k7100}, "10"), 8.0,
         "déjà coupée à 8,0 m ? Raccourcir de 4,0 m (aucune longueur plus longue ne convient)"},
        {"nothing shorter", Inputs({k3650, k7100, k14150}, "20", kMediumImpedanceThreshold), 1.0,
         "déjà coupée à 1,0 m ? Rallonger de 1,1 m (aucune longueur plus courte ne convient)"},
        {"nothing at all", Inputs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 3.0,
         "Aucune longueur de 0,0 m à 20,0 m ne convient à toutes les bandes."},
    };
    for (const Case& c : cases) {
        const Analysis analysis = AnalysisOf(c.inputs);
        const std::size_t sample = NearestSample(analysis, c.length);
        const std::string text = CheckLineText(analysis, sample, c.inputs.threshold);
        const std::size_t lineEnd = text.find('\n');
        // Without this stop, a missing line break would give npos, and npos + 1 wraps to 0: the
        // comparison below would then run on the whole text and give a misleading failure.
        ASSERT_NE(lineEnd, std::string::npos) << c.name;
        EXPECT_EQ(text.substr(lineEnd + 1), c.verdict) << c.name;
    }
}

TEST(CourbesTexts, CheckOfALineGivesEachBandsFactorAgainstTheThreshold) {
    const MainInputs inputs = Inputs({k3650, k7100, k14150}, "20", kMediumImpedanceThreshold);
    const Analysis analysis = AnalysisOf(inputs);
    const std::size_t sample = NearestSample(analysis, 10.0);
    // The factors come from the analysis itself, so this test fixes the wording, the grouping and
    // the order of the bands, not the physics.
    const std::string expected = "À 10,0 m, seuil 0,60 atteint par 3650 kHz (" +
                                 FrenchDecimal(analysis.Factor(sample, 0), 2) +
                                 ") ; pas atteint par 7100 kHz (" +
                                 FrenchDecimal(analysis.Factor(sample, 1), 2) + "), 14150 kHz (" +
                                 FrenchDecimal(analysis.Factor(sample, 2), 2) + ").";
    // The expected sentence puts 3650 kHz alone on the "atteint" side. These three checks confirm
    // that grouping first, so a change in the factors fails here and not as an obscure text
    // difference.
    ASSERT_GE(analysis.Factor(sample, 0), 0.6);
    ASSERT_LT(analysis.Factor(sample, 1), 0.6);
    ASSERT_LT(analysis.Factor(sample, 2), 0.6);
    const std::string text = CheckLineText(analysis, sample, inputs.threshold);
    EXPECT_EQ(text.substr(0, text.find('\n')), expected);
    // 17 is the byte length of the expected start, which is plain ASCII; the factor that follows
    // is left out.
    EXPECT_EQ(ReadoutText(analysis, sample).substr(0, 17), "10,0 m\n3650 kHz :");
}

TEST(CourbesTexts, NearestSampleStaysWithinTheLine) {
    const Analysis analysis = AnalysisOf(Inputs({k7100}));
    // Samples are 0.1 m apart, so 12.34 goes down to 123 and 12.36 up to 124. Lengths outside the
    // line are held to its ends, 0 and 200, even one as far off as 1e9.
    const std::pair<double, std::size_t> cases[] = {
        {-5.0, 0}, {0.0, 0}, {0.04, 0}, {12.34, 123}, {12.36, 124}, {20.0, 200}, {1e9, 200},
    };
    for (const auto& [length, sample] : cases) {
        EXPECT_EQ(NearestSample(analysis, length), sample) << length;
    }
}

TEST(CourbesChart, ShadeSpansEachRangeAtLeastHalfAStepBeyondItsSamples) {
    const std::vector<SeriesPoint> shade = RangeShade(AnalysisOf(Inputs({k7100})), 1.0);
    // Each range gives two points: the full height where it begins and 0 where it ends. Half a
    // step is 0.05 m, so samples 0 to 4,0 become -0.05 to 4.05; a range of a single sample would
    // still have a visible width.
    const std::vector<std::pair<double, double>> expected = {
        {-0.05, 1.0}, {4.05, 0.0}, {15.45, 1.0}, {20.05, 0.0}};
    ASSERT_EQ(shade.size(), expected.size());
    for (std::size_t i = 0; i < shade.size(); ++i) {
        EXPECT_NEAR(shade[i].length, expected[i].first, 1e-9) << i;
        EXPECT_EQ(shade[i].factor, expected[i].second) << i;
    }
    // Wide margins, for a zoomed-out chart, join ranges that would touch.
    const std::vector<SeriesPoint> wide = RangeShade(AnalysisOf(Inputs({k7100})), 1.0, 6.0);
    // With a margin of 6 m the first range would end at 10.0 and the second begin at 9.5. They
    // overlap, so one pair remains, from 0 - 6 to 20 + 6.
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_NEAR(wide[0].length, -6.0, 1e-9);
    EXPECT_NEAR(wide[1].length, 26.0, 1e-9);
}

TEST(CourbesChart, ReducedSeriesKeepsEveryBucketsExtremesInOrder) {
    const Analysis analysis = AnalysisOf(Inputs({k7100, 12}, "10000"));
    struct Case {
        double from;
        double to;
        std::size_t buckets;
    };
    // The four windows cover about 125 samples a bucket, about 3 a bucket, fewer samples than
    // buckets (301 for 500), and a window that runs past the end of the 10000 m line.
    for (const Case c : {Case{0.0, 10000.0, 800}, Case{2500.0, 2600.0, 300}, Case{0.0, 30.0, 500},
                         Case{9990.0, 20000.0, 10}}) {
        for (std::size_t column = 0; column < 2; ++column) {
            const std::vector<SeriesPoint> points =
                ReduceSeries(analysis, column, c.from, c.to, c.buckets);
            // front() and back() are called below, which is undefined on an empty vector.
            ASSERT_FALSE(points.empty());
            // A bucket gives at most its lowest and its highest sample; the two extra points are
            // the neighbours just outside the window.
            EXPECT_LE(points.size(), 2 * c.buckets + 2);
            // Each point is a sample, in order, and the first and last reach past the edges.
            std::size_t previous = 0;
            double highest = 0.0;
            double lowest = 1.0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const std::size_t sample = NearestSample(analysis, points[i].length);
                // Exact equality is intended: a point must be a sample copied unchanged, not an
                // average or an interpolation.
                ASSERT_EQ(analysis.lengths[sample], points[i].length);
                ASSERT_EQ(analysis.Factor(sample, column), points[i].factor);
                // Strictly increasing, so a sample that is both the lowest and the highest of its
                // bucket appears once. The first point is exempt because previous starts at 0,
                // which may be its own index.
                ASSERT_TRUE(i == 0 || sample > previous);
                previous = sample;
                highest = std::max(highest, points[i].factor);
                lowest = std::min(lowest, points[i].factor);
            }
            // The curve has to reach both edges of the window or the chart would show gaps there.
            // Where the window goes beyond the line, the ends of the line, 0 and 10000 m, are
            // enough.
            EXPECT_LE(points.front().length, std::max(c.from, 0.0));
            EXPECT_GE(points.back().length, std::min(c.to, 10000.0) - 1e-6);
            double trueHighest = 0.0;
            double trueLowest = 1.0;
            // The search runs between the first and last points drawn, not between from and to:
            // the outer points may lie outside the window and hold the extreme value themselves.
            for (std::size_t s = NearestSample(analysis, points.front().length);
                 s <= NearestSample(analysis, points.back().length); ++s) {
                trueHighest = std::max(trueHighest, analysis.Factor(s, column));
                trueLowest = std::min(trueLowest, analysis.Factor(s, column));
            }
            EXPECT_EQ(highest, trueHighest);
            EXPECT_EQ(lowest, trueLowest);
        }
    }
}

TEST(CourbesChart, FewSamplesAreDrawnAsTheyAre) {
    const Analysis analysis = AnalysisOf(Inputs({k7100}));
    const std::vector<SeriesPoint> points = ReduceSeries(analysis, 0, 0.0, 20.0, 1000);
    // 201 samples fit in 1000 buckets, so none is dropped or repeated, and point i is sample i.
    // The loop below relies on that.
    ASSERT_EQ(points.size(), analysis.sampleCount);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].factor, analysis.Factor(i, 0));
    }
}

TEST(CourbesResults, ErrorsBecomeFrenchSentences) {
    struct Case {
        const char* name;
        MainInputs inputs;
        CourbesOptions options;
        const char* error;
    };
    MainInputs zeroWire = Inputs({k7100});
    zeroWire.texts.wireVelocityFactor = "0";
    CourbesOptions tooUncertain;
    // An uncertainty of 0.95 around a factor of 0.92 would let the factor fall to -0.03, so it
    // must be refused.
    tooUncertain.uncertainty.line = 0.95;
    CourbesOptions outsideBands;
    outsideBands.wholeBand = true;
    outsideBands.extraKhz = {50150.0};
    const Case cases[] = {
        {"wire factor 0",
         zeroWire,
         {},
         "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0."},
        {"uncertainty", Inputs({k7100}), tooUncertain,
         "L'écart du coefficient de la ligne (0,95) doit être positif et inférieur au "
         "coefficient (0,92)."},
        {"outside the plan", Inputs({k7100}), outsideBands, "La fréquence 50150 kHz"},
        {"no error", Inputs({k7100}), {}, ""},
    };
    for (const Case& c : cases) {
        const CourbesResult result = ComputeCourbes(c.inputs, c.options);
        // Compares the start only, so that a row can name the frequency without the rest of the
        // sentence. An empty expectation matches any text this way; for "no error" the proof is
        // the next check, that an analysis exists.
        EXPECT_EQ(result.error.substr(0, std::string(c.error).size()), c.error) << c.name;
        EXPECT_EQ(result.analysis == nullptr, *c.error != '\0') << c.name;
        if (!result.error.empty()) {
            EXPECT_EQ(result.error.back(), '.') << c.name;
        }
    }
}

TEST(CourbesMap, ArmFieldsReadWholeCentimetres) {
    // Lengths become whole hundredths, which keeps the arithmetic on arms exact. Blanks around the
    // number are dropped but one inside it is refused, a third decimal is refused and not rounded,
    // and a digit may be missing on one side of the comma but not on both. Seven digits before the
    // comma read, eight don't.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"1", 100},
        {" 0,05 ", 5},
        {"10.5", 1050},
        {"40,", 4000},
        {",5", 50},
        {"0", 0},
        {"9999999,99", 999999999},
        {"", {}},
        {",", {}},
        {"1,234", {}},
        {"-1", {}},
        {"+1", {}},
        {"1e2", {}},
        {"1,2,3", {}},
        {"10m", {}},
        {"12345678", {}},
        {"1 0", {}},
    };
    for (const auto& [text, centimetres] : cases) {
        EXPECT_EQ(ReadCentimetres(text), centimetres) << text;
    }
}

TEST(CourbesMap, ArmRangeHintsNameTheFieldAtFault) {
    struct Case {
        const char* from;
        const char* to;
        const char* step;
        const char* faulty;  // "" when the range reads
    };
    // Equal ends are a valid sweep of one arm. From 0 to 99,99 by 0,01 gives 10000 arms, the most
    // allowed; going to 100 makes 10001, and the step is the field blamed.
    const Case cases[] = {
        {"1", "40", "0,05", ""},    {"5", "5", "1", ""},       {"0", "99,99", "0,01", ""},
        {"abc", "40", "1", "from"}, {"1", "0,5", "0,1", "to"}, {"1", "2,345", "1", "to"},
        {"1", "40", "0", "step"},   {"1", "40", "", "step"},   {"0", "100", "0,01", "step"},
    };
    for (const Case& c : cases) {
        const ArmSweepReading reading = ReadArmSweep(c.from, c.to, c.step);
        const std::string faulty = !reading.fromHint.empty()   ? "from"
                                   : !reading.toHint.empty()   ? "to"
                                   : !reading.stepHint.empty() ? "step"
                                                               : "";
        EXPECT_EQ(faulty, c.faulty) << c.from << " " << c.to << " " << c.step;
        EXPECT_EQ(reading.sweep.has_value(), faulty.empty());
    }
    EXPECT_EQ(ReadArmSweep("5", "15", "0,5").sweep, (ArmSweep{500, 1500, 50}));
    // (9999 - 0) / 1 + 1 = 10000, both ends counted.
    EXPECT_EQ(ReadArmSweep("0", "99,99", "0,01").sweep->ArmCount(), kMostArms);
}

// A cell suits when any arm and any sample that it covers suits, whatever the grid's size.
TEST(CourbesMap, CellsSuitWhereAnyArmAndSampleTheyCoverSuits) {
    const MainInputs inputs = Inputs({k3650, k7100, k14150}, "20", kMediumImpedanceThreshold);
    // In centimetres: (1500 - 500) / 50 + 1 = 21 arms, each with the 201 samples of the 20 m line.
    const ArmSweep sweep{500, 1500, 50};
    AnalysisRequest request = CourbesRequest(inputs, {});
    // The map at full resolution, one row an arm, is the reference against which each reduced grid
    // is recomputed by hand.
    const ArmMap map = MapArms(request, sweep);
    // One cell for each arm and sample, a request larger than the data, one that divides it
    // unevenly, and a single cell for everything. The larger request is cut down to 201 by 21,
    // since a finer grid would have cells that cover nothing.
    for (const auto& [columns, rows] :
         {std::pair<std::size_t, std::size_t>{201, 21}, {1000, 1000}, {37, 5}, {1, 1}}) {
        const MapResult result = ComputeMap(inputs, {}, sweep, columns, rows);
        ASSERT_TRUE(result.map) << result.error;
        ASSERT_EQ(result.gridColumns, std::min<std::size_t>(columns, 201));
        ASSERT_EQ(result.gridRows, std::min<std::size_t>(rows, 21));
        EXPECT_EQ(result.mainArm, 10.0);
        for (std::size_t r = 0; r < result.gridRows; ++r) {
            for (std::size_t c = 0; c < result.gridColumns; ++c) {
                bool any = false;
                // A cell runs from its own first index up to, but not including, the first of the
                // next one. Neighbours therefore share no arm and leave none out, even when 21
                // arms are split over 5 rows.
                for (std::size_t arm = FirstOfCell(r, 21, result.gridRows);
                     arm < FirstOfCell(r + 1, 21, result.gridRows); ++arm) {
                    for (std::size_t s = FirstOfCell(c, 201, result.gridColumns);
                         s < FirstOfCell(c + 1, 201, result.gridColumns); ++s) {
                        any = any || SuitsEveryBand(map.rows[arm], s);
                    }
                }
                const double cell = result.Cell(c, r);
                // 1 is the dividing line of the cell's value: from 1 to 2 something in the cell
                // suits, below 1 nothing does. A reduction that averaged would lose a narrow
                // suitable range; this one must keep it.
                ASSERT_EQ(cell >= 1.0, any) << columns << " " << r << " " << c;
                ASSERT_TRUE(cell >= 0.0 && cell <= 2.0);
            }
        }
    }
}

TEST(CourbesMap, ReadoutNamesTheArmTheLineAndTheWeakestBand) {
    const MainInputs inputs = Inputs({k3650, k7100, k14150}, "20", kMediumImpedanceThreshold);
    const MapResult result = ComputeMap(inputs, {}, {500, 1500, 50}, 300, 300);
    ASSERT_TRUE(result.map);
    // 10.01 m is nearest to arm 10, since 5,00 + 10 × 0,50 = 10,00; 15.58 m goes to sample 156,
    // shown as 15,6.
    const std::size_t arm = NearestArm(result, 10.01);
    const std::size_t sample = NearestMapSample(result, 15.58);
    EXPECT_EQ(MapReadoutText(result, arm, sample),
              "Bras 10,00 m, ligne 15,6 m\nToutes les bandes conviennent\n"
              "Bande la plus faible : 7100 kHz (0,81)");
    EXPECT_EQ(MapReadoutText(result, NearestArm(result, 10.0), NearestMapSample(result, 10.0)),
              // 3650, 7100 and 14150 kHz read 0,99, 0,04 and 0,05 there
              "Bras 10,00 m, ligne 10,0 m\nAu moins une bande ne convient pas\n"
              "Bande la plus faible : 7100 kHz (0,04)");
    // Values this large don't fit an integer, so they must be held to the range before any
    // conversion to an index. The last arm is 20 and the last sample 200.
    EXPECT_EQ(NearestArm(result, -1e300), 0u);
    EXPECT_EQ(NearestArm(result, 1e300), 20u);
    EXPECT_EQ(NearestMapSample(result, 1e9), 200u);
    EXPECT_EQ(MapSummaryText(result),
              "21 bras sur 21 (de 5,00 à 15,00 m) trouvent une longueur de ligne qui convient à "
              "toutes les bandes.");

    // Two arms, 5,00 and 6,00 m, and no band. There is no weakest band to name, so the readout
    // must say so instead of looking one up.
    const MapResult none = ComputeMap(Inputs({}), {}, {500, 600, 100}, 300, 300);
    EXPECT_EQ(MapReadoutText(none, 1, 0),
              "Bras 6,00 m, ligne 0,0 m\nAucune bande choisie : toute longueur convient");
}

TEST(CourbesMap, FaultsBecomeMessagesAndAStaleMapIsGivenUp) {
    MainInputs zero = Inputs({k7100});
    zero.texts.wireVelocityFactor = "0";
    const MapResult fault = ComputeMap(zero, {}, {100, 4000, 5}, 300, 300);
    EXPECT_FALSE(fault.map);
    EXPECT_EQ(fault.error,
              "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0.");
    // One step past the 10000 m that the reduced series test uses. Only the presence of a message
    // is checked, not its wording.
    const MapResult tooLong = ComputeMap(Inputs({k7100}, "10000,1"), {}, {100, 200, 5}, 300, 300);
    EXPECT_FALSE(tooLong.map);
    EXPECT_FALSE(tooLong.error.empty());

    // The callback answers yes from its third call. A count of exactly 3 shows that the
    // calculation kept asking while it ran and stopped at the first yes, well before its 781 arms
    // were done.
    int asked = 0;
    const MapResult stale =
        ComputeMap(Inputs({k7100}), {}, {100, 4000, 5}, 300, 300, [&asked] { return ++asked > 2; });
    EXPECT_TRUE(stale.stale);
    EXPECT_EQ(asked, 3);  // gives up at the first look after the inputs changed
    EXPECT_FALSE(
        ComputeMap(Inputs({k7100}), {}, {100, 4000, 5}, 300, 300, [] { return false; }).stale);
}

// Each hint says what is wrong with the value, or what must hold.
TEST(CourbesOptions, HintsSayWhatIsWrong) {
    // Numbers too small or too large for a double still get a hint about their size: 1e-400 is
    // "trop basse", though it would become 0 if simply converted. 1e-308 does fit a double but
    // lies under the limit, while 1e-300 itself is accepted. A negative is refused as no frequency
    // at all, however small.
    const struct {
        const char* text;
        const char* hint;
    } frequencies[] = {
        {"1e-308", "« 1e-308 » : trop basse, une fréquence va de 1e-300 à 1000000 kHz."},
        {"1e-400", "« 1e-400 » : trop basse, une fréquence va de 1e-300 à 1000000 kHz."},
        {"1e400", "« 1e400 » : une fréquence va de 1e-300 à 1000000 kHz."},
        {"0", "« 0 » : une fréquence va de 1e-300 à 1000000 kHz."},
        {"-1e-400", "« -1e-400 » n'est pas une fréquence en kHz."},
        {"1e-300", ""},
    };
    for (const auto& [text, hint] : frequencies) {
        EXPECT_EQ(ReadFrequencyList(text).hint, hint) << text;
    }
    // 1e-400 must not pass silently as 0, which is a valid uncertainty with another meaning.
    // 1e-320 is below the normal range of a double but can still be held, so it is accepted. For
    // -1e400 the sign decides before the size.
    const struct {
        const char* text;
        const char* hint;
    } uncertainties[] = {
        {"1e-400", "Trop près de 0 pour être lu : écrivez 0 ou un écart plus grand."},
        {"1e400", "Trop grand pour être lu."},
        {"-1e400", "Nombre illisible : écrivez par exemple 0,02."},
        {"1e-320", ""},
    };
    for (const auto& [text, hint] : uncertainties) {
        EXPECT_EQ(UncertaintyHint(text), hint) << text;
    }
}

// One limit for the map's arms and the command line's: 1000000 m.
TEST(CourbesMap, ArmHintsSayWhatMustHold) {
    // A number with too many digits is called too large, not unreadable, although ReadCentimetres
    // gives nothing for it. In the last row the step is longer than the range, which is allowed:
    // the sweep then has only its first arm.
    const struct {
        const char* from;
        const char* to;
        const char* step;
        const char* fromHint;
        const char* toHint;
        const char* stepHint;
    } cases[] = {
        {"12345678", "40", "1", "Trop grand : un bras fait au plus 1000000 m.", "", ""},
        {"1", "1000000,01", "1", "", "Trop grand : un bras fait au plus 1000000 m.", ""},
        {"1", "2", "99999999999999999", "", "", "Trop grand : le pas fait au plus 1000000 m."},
        {"1", "0,5", "1", "", "Le dernier bras doit être au moins égal au premier.", ""},
        {"1", "2", "0", "", "", "Le pas doit être plus grand que 0."},
        {"1,234", "2", "1",
         "Nombre illisible : écrivez par exemple 1,25 (en mètres, deux "
         "décimales au plus).",
         "", ""},
        {"999999", "1000000", "1000000", "", "", ""},
    };
    for (const auto& c : cases) {
        const ArmSweepReading reading = ReadArmSweep(c.from, c.to, c.step);
        // All three hints are compared in each row, so a fault in one field must leave the other
        // two silent.
        EXPECT_EQ(reading.fromHint, c.fromHint) << c.from;
        EXPECT_EQ(reading.toHint, c.toHint) << c.to;
        EXPECT_EQ(reading.stepHint, c.stepHint) << c.step;
    }
}

TEST(CourbesMap, SummaryAgreesWithTheCountAndTheProgressReachesItsTotal) {
    const MainInputs inputs = Inputs({k3650, k7100, k14150}, "20", kMediumImpedanceThreshold);
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // Equal ends give one arm, whatever the step. The verb must then be "trouve", against
    // "trouvent" for the 21 arms above.
    const MapResult one = ComputeMap(inputs, {}, {1000, 1000, 5}, 300, 300);
    EXPECT_EQ(MapSummaryText(one),
              "1 bras sur 1 (de 10,00 à 10,00 m) trouve une longueur de ligne qui convient à "
              "toutes les bandes.");

    // The empty fourth-from-last style argument leaves out the staleness question, so the map runs
    // to its end and the progress can be followed whole.
    const MapResult many = ComputeMap(
        inputs, {}, {100, 4000, 5}, 300, 200, {},
        [&told](std::size_t done, std::size_t total) { told.emplace_back(done, total); });
    ASSERT_TRUE(many.map);
    // Guards front() and back(), and makes sure that the loop below compares at least one pair.
    ASSERT_GE(told.size(), 2u);
    const std::size_t total = told.front().second;
    // (4000 - 100) / 5 + 1 = 781 arms. They outnumber the 200 rows asked for, so the grid keeps
    // all 200.
    EXPECT_EQ(total, 781u + 200u);  // every arm, then every shaded row
    for (std::size_t i = 1; i < told.size(); ++i) {
        // Strictly greater: the progress may skip steps but must not repeat a value or go back,
        // and the total stays fixed so that a bar drawn from it doesn't jump.
        EXPECT_GT(told[i].first, told[i - 1].first);
        EXPECT_EQ(told[i].second, total);
    }
    EXPECT_EQ(told.back().first, total);
    EXPECT_EQ(MapCalculatingText({100, 4000, 5}),
              "Calcul de la carte pour les bras de 1,00 à 40,00 m…");
}

}  // namespace
}  // namespace levy::present
