// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <numbers>
#include <random>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "tests/support/scan_fixture.h"

namespace levy::test {
namespace {

struct RangeFigures {
    double first;
    double last;
    double centre;
    double tolerance;
};

std::vector<RangeFigures> FiguresOf(const Analysis& analysis) {
    std::vector<RangeFigures> figures;
    for (const LineRange& range : analysis.ranges) {
        figures.push_back({analysis.lengths[range.first], analysis.lengths[range.last],
                           analysis.lengths[range.centre], range.tolerance});
    }
    return figures;
}

// Lengths come from the running sum, so they are tenths only to within its drift.
void ExpectFigures(const Analysis& analysis, const std::vector<RangeFigures>& expected) {
    const std::vector<RangeFigures> actual = FiguresOf(analysis);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << "range " << i;
        EXPECT_NEAR(actual[i].last, expected[i].last, 1e-9) << "range " << i;
        EXPECT_NEAR(actual[i].centre, expected[i].centre, 1e-9) << "range " << i;
        EXPECT_NEAR(actual[i].tolerance, expected[i].tolerance, 1e-9) << "range " << i;
    }
}

AnalysisRequest DefaultRequest(std::initializer_list<std::size_t> items,
                               std::optional<BandPlan> wholeBand = std::nullopt) {
    ColumnChoice choice;
    for (std::size_t item : items) {
        choice.listItems.set(item);
    }
    choice.wholeBandOf = wholeBand;
    AnalysisRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "20"});
    request.columns = ChooseColumns(choice);
    return request;
}

constexpr std::size_t k3650 = 2;
constexpr std::size_t k7100 = 4;
constexpr std::size_t k14150 = 6;

TEST(Analysis, FindsEachRangeItsCentreAndTolerance) {
    const Analysis analysis = Analyse(DefaultRequest({k7100}));
    ExpectFigures(analysis, {{0.0, 4.0, 2.0, 2.0}, {15.5, 20.0, 17.7, 2.2}});
    ASSERT_TRUE(analysis.recommended.has_value());
    EXPECT_EQ(*analysis.recommended, 1u);
    const LineRange& best = analysis.ranges[1];
    EXPECT_EQ(best.weakestColumn, 0u);
    EXPECT_DOUBLE_EQ(best.weakestFactor, 0.95);
    EXPECT_EQ(analysis.sampleCount, 201u);
}

TEST(Analysis, WholeBandNarrowsTheRanges) {
    const Analysis analysis = Analyse(DefaultRequest({k7100}, BandPlan::France));
    ASSERT_EQ(analysis.columns.size(), 1u);
    EXPECT_EQ(analysis.columns[0].name, "7000-7200");
    ExpectFigures(analysis, {{0.0, 3.8, 1.9, 1.9}, {15.9, 20.0, 17.9, 2.0}});
}

TEST(Analysis, WeakestColumnIsTheLowestAtTheCentreFirstOnATie) {
    AnalysisRequest request = DefaultRequest({k3650, k7100, k14150});
    request.threshold = kMediumImpedanceThreshold;
    const Analysis analysis = Analyse(request);
    for (const LineRange& range : analysis.ranges) {
        ASSERT_TRUE(range.weakestColumn.has_value());
        for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
            const double factor = analysis.Factor(range.centre, column);
            EXPECT_GE(factor, range.weakestFactor);
            if (column < *range.weakestColumn) {
                EXPECT_GT(factor, range.weakestFactor);
            }
        }
    }
}

TEST(Analysis, WithoutColumnsEverySampleMatchesEvenWithZeroFactors) {
    AnalysisRequest request;
    request.inputs = ReadLineInputs({"0", "10", "", "5"});
    const Analysis analysis = Analyse(request);
    EXPECT_TRUE(analysis.columns.empty());
    ASSERT_EQ(analysis.ranges.size(), 1u);
    EXPECT_EQ(analysis.ranges[0].first, 0u);
    EXPECT_EQ(analysis.ranges[0].last, 50u);
    EXPECT_FALSE(analysis.ranges[0].weakestColumn.has_value());
}

TEST(Analysis, RaisesTheReportsFaults) {
    struct Case {
        BoxTexts texts;
        Fault fault;
    };
    const Case cases[] = {
        {{"0", "10", "0.92", "20"}, Fault::WireVelocityFactorZero},
        {{"0.95", "10", "0,0", "20"}, Fault::LineVelocityFactorZero},
        {{"0.95", "1e308", "1e-10", "20"}, Fault::Overflow},
        {{"0.95", "10", "0.92", "10000.01"}, Fault::MaxLineLengthTooLarge},
        {{"0.95", "10", "0.92", "-1e307"}, Fault::Overflow},  // the maximum's rounding
    };
    for (const Case& c : cases) {
        AnalysisRequest request = DefaultRequest({k7100});
        request.inputs = ReadLineInputs(c.texts);
        try {
            Analyse(request);
            ADD_FAILURE() << "no fault for max " << c.texts.maxLineLength;
        } catch (const CalculationError& error) {
            EXPECT_EQ(error.fault(), c.fault) << c.texts.maxLineLength;
        }
    }
}

TEST(Analysis, RefusesAnUncertaintyNotBelowItsFactor) {
    for (FactorUncertainty uncertainty :
         {FactorUncertainty{0.95, 0.0}, FactorUncertainty{0.0, -0.01},
          FactorUncertainty{0.0, 1.0}}) {
        AnalysisRequest request = DefaultRequest({k7100});
        request.uncertainty = uncertainty;
        EXPECT_THROW(Analyse(request), ChoiceError);
    }
}

TEST(Columns, OneColumnPerItemFrequencyOrBand) {
    struct Case {
        const char* name;
        std::bitset<kBandCount> items;
        std::vector<double> extra;
        std::optional<BandPlan> plan;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {"list items then extras", 0b10100, {5360, 50150}, {}, {"3650", "7100", "5360", "50150"}},
        {"an extra already chosen", 0b10000, {7100, 5351.5}, {}, {"7100", "5351.5"}},
        {"a frequency too small for its zeros", 0, {1e-100, 0.5}, {}, {"1e-100", "0.5"}},
        {"items of one band", 0b1110, {}, BandPlan::France, {"3500-3800"}},
        {"160 m in France", 0b1, {}, BandPlan::France, {"1810-1850"}},
        {"160 m in Region 1", 0b1, {1900}, BandPlan::Iaru1, {"1810-2000"}},
        {"10 m and 60 m",
         0b1110000000000,
         {5360},
         BandPlan::Iaru1,
         {"28000-29700", "5351.5-5366.5"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const Column& column : ChooseColumns({c.items, c.extra, c.plan})) {
            names.push_back(column.name);
        }
        EXPECT_EQ(names, c.columns) << c.name;
    }
}

TEST(Columns, WholeBandRefusesAFrequencyOutsideThePlan) {
    EXPECT_THROW(ChooseColumns({{}, {50150}, BandPlan::Iaru1}), ChoiceError);
    EXPECT_THROW(ChooseColumns({0b1, {1900}, BandPlan::France}), ChoiceError);
}

TEST(LeastSineMagnitude, VanishesOnlyWhereTheSpanHoldsAMultipleOfPi) {
    constexpr double pi = std::numbers::pi;
    EXPECT_EQ(LeastSineMagnitude(3.0, 3.2), 0.0);
    EXPECT_EQ(LeastSineMagnitude(-0.1, 0.1), 0.0);
    EXPECT_EQ(LeastSineMagnitude(10 * pi - 0.5, 10 * pi + 0.1), 0.0);
    EXPECT_EQ(LeastSineMagnitude(1.0, 2.0), std::sin(1.0));
    EXPECT_EQ(LeastSineMagnitude(1.2, 3.0), std::sin(3.0));
    EXPECT_EQ(LeastSineMagnitude(-2.0, -1.9), std::fabs(std::sin(-2.0)));
    EXPECT_EQ(LeastSineMagnitude(0.7, 0.7), std::sin(0.7));
}

// Any frequency of the band and any factor within its uncertainty suits at least as well
// as the column says.
TEST(ColumnFactor, IsTheLeastOverTheBandAndTheUncertainFactors) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const LineInputs inputs{10.0, 0.95, 0.92, 20.0};
    const FactorUncertainty uncertainty{0.02, 0.03};
    const std::vector<Column> columns = ChooseColumns({0b1111111111111, {}, BandPlan::Iaru1});
    const ColumnFactors factors(inputs, uncertainty, columns);
    for (int trial = 0; trial < 20000; ++trial) {
        const std::size_t column = trial % columns.size();
        const double length = 40.0 * unit(random);
        const double khz = columns[column].lowKhz +
                           unit(random) * (columns[column].highKhz - columns[column].lowKhz);
        const LineInputs point{10.0, 0.93 + 0.04 * unit(random), 0.89 + 0.06 * unit(random), 20.0};
        const ColumnFactors exact(point, {}, std::vector<Column>{{"", khz, khz}});
        ASSERT_LE(factors.At(column, length), exact.At(0, length))
            << columns[column].name << " at " << length << " m, " << khz << " kHz";
    }
}

// The analysis' verdicts, written in the report's layout, are the report itself, and each of
// its factors is the report's own, to the bit.
TEST(Analysis, AgreesWithTheReportOverRandomInputs) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto text = [&](double low, double high) {
        return FormatNumber(low + (high - low) * unit(random));
    };
    for (int trial = 0; trial < 3000; ++trial) {
        const std::bitset<kBandCount> items(random() & 0x1FFF & random());
        const BoxTexts texts{text(-1.2, 1.2), text(-30, 60), text(-1.2, 1.2),
                             trial % 50 == 0 ? text(-5, 1500) : text(-1, 60)};
        const double threshold = trial % 2 ? kLowImpedanceThreshold : kMediumImpedanceThreshold;
        const Outcome report = Calculate({texts.armLength, texts.wireVelocityFactor,
                                          texts.lineVelocityFactor, texts.maxLineLength, threshold},
                                         BandSelection(items));
        AnalysisRequest request;
        request.inputs = ReadLineInputs(texts);
        request.threshold = threshold;
        request.columns = ChooseColumns({items, {}, {}});
        ASSERT_FALSE(report.fault.has_value());
        const Analysis analysis = Analyse(request);
        ASSERT_EQ(AnalysisReport(analysis, request.inputs.maxLineLength), report.report)
            << "trial " << trial;

        // Without factors the runs come from the boundary scan where it applies.
        AnalysisRequest rangesOnly = request;
        rangesOnly.withFactors = false;
        const Analysis quick = Analyse(rangesOnly);
        ASSERT_EQ(AnalysisReport(quick, request.inputs.maxLineLength), report.report);
        ASSERT_EQ(quick.ranges.size(), analysis.ranges.size());
        for (std::size_t i = 0; i < quick.ranges.size(); ++i) {
            EXPECT_EQ(quick.ranges[i].centre, analysis.ranges[i].centre);
            EXPECT_EQ(quick.ranges[i].weakestColumn, analysis.ranges[i].weakestColumn);
            EXPECT_EQ(quick.ranges[i].weakestFactor, analysis.ranges[i].weakestFactor);
        }
        EXPECT_EQ(quick.recommended, analysis.recommended);

        CalculationState state = LoadedState(threshold);
        state.armLength = request.inputs.armLength;
        state.wireVelocityFactor = request.inputs.wireVelocityFactor;
        state.lineVelocityFactor = request.inputs.lineVelocityFactor;
        for (std::size_t sample = 0; sample < analysis.sampleCount; sample += 7) {
            state.lineLength = analysis.lengths[sample];
            for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
                state.wavelength = 300000.0 / analysis.columns[column].lowKhz;
                ComputeFactor(state);
                ASSERT_EQ(analysis.Factor(sample, column), state.factor);
            }
        }
    }
}

}  // namespace
}  // namespace levy::test
