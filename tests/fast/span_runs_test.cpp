// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction for columns whose phase spans an interval against the exact predicate at
// every index: the same runs, wherever it predicts at all.
#include "fast/span_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calc/calculation_state.h"
#include "fast/line_lengths.h"

namespace levy::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kCaseScale = 1;
#else
constexpr int kCaseScale = 10;
#endif

bool ExactlyMatches(const SpanColumnsInputs& in, std::size_t index) {
    for (const ColumnWavelengths& column : in.columns) {
        const PhaseSpan span = SpanOfPhases(in.corners, in.piValue + in.piValue, column,
                                            LineLengthAt(index), [](double) {});
        const double magnitude = LeastSineMagnitude(span.lowest, span.highest);
        if (!(std::floor(magnitude * 100.0) / 100.0 >= in.threshold)) {
            return false;
        }
    }
    return true;
}

std::string Describe(const std::vector<MatchRun>& runs) {
    std::string text;
    for (const MatchRun& run : runs) {
        text += std::to_string(run.first) + "-" + std::to_string(run.last) + " ";
    }
    return text.empty() ? "none" : text;
}

std::string ExhaustiveRuns(const SpanColumnsInputs& in, std::size_t count) {
    std::vector<MatchRun> runs;
    for (std::size_t index = 0; index < count; ++index) {
        if (!ExactlyMatches(in, index)) {
            continue;
        }
        if (!runs.empty() && runs.back().last + 1 == index) {
            runs.back().last = index;
        } else {
            runs.push_back({index, index});
        }
    }
    return Describe(runs);
}

double Decades(std::mt19937_64& random, double lowExponent, double highExponent,
               double negativeShare) {
    std::uniform_real_distribution<double> exponent(lowExponent, highExponent);
    std::bernoulli_distribution negative(negativeShare);
    const double magnitude = std::pow(10.0, exponent(random));
    return negative(random) ? -magnitude : magnitude;
}

// The corners the analysis forms: arm / (wire +- its uncertainty) with line +- its own.
std::vector<PhaseCorner> Corners(double arm, double wire, double wireDelta, double line,
                                 double lineDelta) {
    std::vector<double> wires{wire};
    std::vector<double> lines{line};
    if (wireDelta != 0.0) {
        wires = {wire - wireDelta, wire + wireDelta};
    }
    if (lineDelta != 0.0) {
        lines = {line - lineDelta, line + lineDelta};
    }
    std::vector<PhaseCorner> corners;
    for (double w : wires) {
        for (double l : lines) {
            corners.push_back({arm / w, l});
        }
    }
    return corners;
}

TEST(PredictSpanMatchRuns, TrivialAndUntrustedCases) {
    const std::vector<PhaseCorner> corners = Corners(10, 0.95, 0, 0.92, 0);
    const ColumnWavelengths band{300000.0 / 7000, 300000.0 / 7200};
    EXPECT_EQ(Describe(PredictSpanMatchRuns({corners, kPiValue, 0.8, {}}, 201).value()), "0-200 ");
    EXPECT_EQ(Describe(PredictSpanMatchRuns({corners, kPiValue, 0.8, {band}}, 0).value()), "none");
    EXPECT_EQ(Describe(PredictSpanMatchRuns({corners, kPiValue, 0.0, {band}}, 9).value()), "0-8 ");
    EXPECT_EQ(Describe(PredictSpanMatchRuns({corners, kPiValue, 1.5, {band}}, 9).value()), "none");
    struct Untrusted {
        const char* name;
        SpanColumnsInputs inputs;
    };
    const Untrusted untrusted[] = {
        {"no corner", {{}, kPiValue, 0.8, {band}}},
        {"line factor zero", {Corners(10, 0.95, 0, 0.0, 0), kPiValue, 0.8, {band}}},
        {"lines of both signs", {{{10, 0.5}, {10, -0.5}}, kPiValue, 0.8, {band}}},
        {"edges of both signs", {corners, kPiValue, 0.8, {{42.0, -42.0}}}},
        {"threshold above 0.999", {corners, kPiValue, 0.9995, {band}}},
        {"phase beyond 2^36", {Corners(1e12, 0.95, 0, 0.92, 0), kPiValue, 0.8, {band}}},
        {"phase that overflows", {Corners(1e308, 1e-10, 0, 0.92, 0), kPiValue, 0.8, {band}}},
        {"circle constant zero", {corners, 0.0, 0.8, {band}}},
    };
    for (const Untrusted& c : untrusted) {
        EXPECT_FALSE(PredictSpanMatchRuns(c.inputs, 201).has_value()) << c.name;
    }
}

TEST(PredictSpanMatchRuns, AgreesWithEveryFactorOverRandomSpans) {
    std::mt19937_64 random(1818);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> columnCount(1, 4);
    std::uniform_int_distribution<std::size_t> count(1, 3000);
    int predicted = 0;
    const int cases = 400 * kCaseScale;
    for (int i = 0; i < cases; ++i) {
        const double wire = Decades(random, -1, 0.5, 0.1);
        const double line = Decades(random, -1.5, 1, 0.1);
        const double wireDelta = unit(random) < 0.5 ? 0.0 : std::fabs(wire) * unit(random);
        const double lineDelta = unit(random) < 0.5 ? 0.0 : std::fabs(line) * unit(random);
        SpanColumnsInputs in{
            .corners = Corners(Decades(random, -2, 3, 0.2), wire, wireDelta, line, lineDelta),
            .piValue = unit(random) < 0.8 ? kPiValue : Decades(random, -2, 2, 0.2),
            .threshold = i % 3 == 0   ? kLowImpedanceThreshold
                         : i % 3 == 1 ? kMediumImpedanceThreshold
                                      : unit(random),
            .columns = {}};
        for (int c = columnCount(random); c > 0; --c) {
            // A single frequency, a band of a few per cent, or anything.
            const double low = Decades(random, -0.5, 3, unit(random) < 0.9 ? 0.0 : 0.5);
            const double share = unit(random);
            const double high = share < 0.3   ? low
                                : share < 0.9 ? low * (1.0 - 0.1 * unit(random))
                                              : low * unit(random);
            in.columns.push_back({low, high});
        }
        const std::size_t n = count(random);
        const auto runs = PredictSpanMatchRuns(in, n);
        if (runs) {
            ++predicted;
            ASSERT_EQ(Describe(*runs), ExhaustiveRuns(in, n))
                << "case " << i << ": threshold " << in.threshold;
        }
    }
    // Thresholds above 0.999 and nothing else of these inputs leave the prediction.
    EXPECT_GT(predicted, cases * 8 / 10);
}

// Arms chosen so that at one examined length the low end of the span lands within an ulp or
// two of where it enters a match interval, n pi + a, or the high end of where it leaves it,
// (n + 1) pi - a: the places where a prediction could go wrong. The sweep crosses the
// boundary, so the answer at that length flips.
TEST(PredictSpanMatchRuns, AgreesWhereAnEndOfTheSpanSitsOnABoundary) {
    struct Span {
        const char* name;
        double lineDelta;
        ColumnWavelengths wavelengths;
    };
    const Span spans[] = {
        {"40 m band", 0.0, {300000.0 / 7000, 300000.0 / 7200}},
        {"7100 kHz, uncertain line", 0.02, {300000.0 / 7100, 300000.0 / 7100}},
        {"20 m band, uncertain line", 0.01, {300000.0 / 14000, 300000.0 / 14350}},
    };
    const double twoPi = kPiValue + kPiValue;
    int compared = 0;
    for (const Span& span : spans) {
        for (double threshold : {kLowImpedanceThreshold, kMediumImpedanceThreshold}) {
            const double entry = std::asin(threshold);
            for (std::size_t index : {1U, 57U, 200U}) {
                const double length = LineLengthAt(index);
                // The low end comes from the longer wavelength and the larger line factor,
                // the high end from the shorter and the smaller.
                const double lowCentre = (3.0 * M_PI + entry) * span.wavelengths.low / twoPi -
                                         length / (0.92 + span.lineDelta);
                const double highCentre = (4.0 * M_PI - entry) * span.wavelengths.high / twoPi -
                                          length / (0.92 - span.lineDelta);
                for (double centre : {lowCentre, highCentre}) {
                    double arm = centre;
                    for (int ulps = 0; ulps < 30; ++ulps) {
                        arm = std::nextafter(arm, -1e9);
                    }
                    std::set<std::string> answers;
                    for (int ulps = -30; ulps <= 30; ++ulps, arm = std::nextafter(arm, 1e9)) {
                        const SpanColumnsInputs in{Corners(arm, 1.0, 0.0, 0.92, span.lineDelta),
                                                   kPiValue,
                                                   threshold,
                                                   {span.wavelengths}};
                        const auto runs = PredictSpanMatchRuns(in, 201);
                        ASSERT_TRUE(runs.has_value()) << span.name;
                        ASSERT_EQ(Describe(*runs), ExhaustiveRuns(in, 201))
                            << span.name << " index " << index << " arm " << arm;
                        answers.insert(Describe(*runs));
                        ++compared;
                    }
                    EXPECT_EQ(answers.size(), 2U) << span.name << " index " << index;
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 2 * 3 * 2 * 61);
}

}  // namespace
}  // namespace levy::test
