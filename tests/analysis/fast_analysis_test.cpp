// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis at the speed of its boundaries against the exact analysis, which evaluates
// every factor through ColumnFactors::At: the same runs, ranges, centres, tolerances,
// weakest columns and factors, recommendation, factors, map rows and CSV bytes, or the
// same fault, over random inputs of many decades and every kind of column.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/arm_map.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "fast/boundary_scan.h"
#include "fast/line_lengths.h"
#include "fast/span_runs.h"
#include "formats/analysis_csv.h"
#include "formats/fixed_decimals.h"

namespace levy::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs unoptimised: a tenth of the cases keeps it within seconds.
constexpr int kCaseScale = 1;
#else
constexpr int kCaseScale = 10;
#endif

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// What an analysis ends in: its fields, or its fault.
using Outcome = std::variant<Analysis, Fault, std::string>;  // std::string: a ChoiceError

template <typename Analyser>
Outcome OutcomeOf(Analyser analyse, const AnalysisRequest& request) {
    try {
        return analyse(request);
    } catch (const CalculationError& error) {
        return error.fault();
    } catch (const ChoiceError& error) {
        return std::string(error.what());
    }
}

Outcome Fast(const AnalysisRequest& request) {
    return OutcomeOf([](const AnalysisRequest& r) { return Analyse(r); }, request);
}

Outcome Exact(const AnalysisRequest& request) {
    return OutcomeOf(AnalyseExactly, request);
}

std::string DescribeRuns(const std::vector<MatchRun>& runs) {
    std::string text;
    for (const MatchRun& run : runs) {
        text += std::to_string(run.first) + "-" + std::to_string(run.last) + " ";
    }
    return text;
}

// Empty when both analyses say the same to the bit, else what differs.
std::string Difference(const Outcome& fast, const Outcome& exact, bool withFactors) {
    if (fast.index() != exact.index()) {
        return "one faults, the other does not";
    }
    if (const Fault* fault = std::get_if<Fault>(&exact)) {
        return *fault == std::get<Fault>(fast) ? "" : "another fault";
    }
    if (const std::string* refusal = std::get_if<std::string>(&exact)) {
        return *refusal == std::get<std::string>(fast) ? "" : "another refusal";
    }
    const Analysis& a = std::get<Analysis>(fast);
    const Analysis& b = std::get<Analysis>(exact);
    std::string differs;
    const auto check = [&differs](bool same, const std::string& what) {
        if (!same) {
            differs += what + " ";
        }
    };
    check(DescribeRuns(a.runs) == DescribeRuns(b.runs),
          "runs\n fast:  " + DescribeRuns(a.runs) + "\n exact: " + DescribeRuns(b.runs) + "\n");
    check(a.sampleCount == b.sampleCount, "sampleCount");
    check(a.recommended == b.recommended, "recommended");
    check(a.ranges.size() == b.ranges.size(), "range count");
    for (std::size_t i = 0; i < std::min(a.ranges.size(), b.ranges.size()); ++i) {
        const LineRange& x = a.ranges[i];
        const LineRange& y = b.ranges[i];
        check(x.first == y.first && x.last == y.last && x.centre == y.centre, "range");
        check(Bits(x.tolerance) == Bits(y.tolerance), "tolerance");
        check(x.weakestColumn == y.weakestColumn, "weakest column");
        check(Bits(x.weakestFactor) == Bits(y.weakestFactor), "weakest factor");
    }
    if (withFactors) {
        check(a.hundredths == b.hundredths, "factors");
    }
    return differs;
}

// The CSV as it was written before it had a table of texts: each number through the general
// conversion.
std::string ReferenceCsv(const Analysis& analysis) {
    std::string csv = "longueur_m";
    for (const Column& column : analysis.columns) {
        csv += "," + column.name;
    }
    csv += ",toutes\n";
    for (std::size_t sample = 0; sample < analysis.sampleCount; ++sample) {
        csv += FixedDecimals(analysis.lengths[sample], 1);
        for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
            csv += "," + FixedDecimals(analysis.Factor(sample, column), 2);
        }
        csv += analysis.SampleMatches(sample) ? ",1\n" : ",0\n";
    }
    return csv;
}

std::variant<std::string, Fault, bool> StreamedCsv(const AnalysisRequest& request) {
    try {
        const AnalysisCsvStream stream(request);
        std::string csv;
        stream.WriteTo([&csv](std::string_view piece) {
            csv += piece;
            return true;
        });
        return csv;
    } catch (const CalculationError& error) {
        return error.fault();
    } catch (const ChoiceError&) {
        return false;
    }
}

// Whether the boundary engine, rather than the exact evaluation, gave the fast analysis its
// runs: the comparison means something only if most cases took it.
bool Predicted(const AnalysisRequest& request) {
    const ColumnFactors factors(request.inputs, request.uncertainty, request.columns);
    const std::vector<double> lengths = ExaminedLengths(request.inputs.maxLineLength);
    if (factors.OnlyPointColumns()) {
        PointColumnsInputs inputs{request.inputs.armLength,
                                  request.inputs.wireVelocityFactor,
                                  request.inputs.lineVelocityFactor,
                                  kPiValue,
                                  request.threshold,
                                  {}};
        for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
            inputs.wavelengths.push_back(factors.Wavelengths(column).low);
        }
        return PredictMatchRuns(inputs, lengths.size(), lengths).has_value();
    }
    SpanColumnsInputs inputs{
        {factors.Corners().begin(), factors.Corners().end()}, kPiValue, request.threshold, {}};
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        inputs.columns.push_back(factors.Wavelengths(column));
    }
    return PredictSpanMatchRuns(inputs, lengths.size(), lengths).has_value();
}

double Decades(std::mt19937_64& random, double lowExponent, double highExponent,
               double negativeShare) {
    std::uniform_real_distribution<double> exponent(lowExponent, highExponent);
    std::bernoulli_distribution negative(negativeShare);
    const double magnitude = std::pow(10.0, exponent(random));
    return negative(random) ? -magnitude : magnitude;
}

enum class Kind { Points, WholeBand, Uncertain, WholeBandUncertain };

struct RandomRequests {
    explicit RandomRequests(unsigned seed) : random(seed) {}

    bool Pick(double share) { return unit(random) < share; }

    // A value of one of the boxes, as typed: ordinary most of the time, any decade else.
    double Factor() {
        return Pick(0.02)   ? 0.0
               : Pick(0.85) ? Decades(random, -1.5, 0.5, 0.1)
                            : Decades(random, -300, 300, 0.5);
    }

    AnalysisRequest Next(Kind kind) {
        AnalysisRequest request;
        request.inputs.armLength = Pick(0.05)   ? 0.0
                                   : Pick(0.85) ? Decades(random, -2, 3, 0.2)
                                                : Decades(random, -300, 308, 0.5);
        request.inputs.wireVelocityFactor = Factor();
        request.inputs.lineVelocityFactor = Factor();
        request.inputs.maxLineLength = Pick(0.85)   ? 60.0 * unit(random)
                                       : Pick(0.6)  ? Decades(random, -3, 3, 0.2)
                                       : Pick(0.85) ? 10000.0 * unit(random)
                                                    : Decades(random, -3, 307, 0.7);
        request.threshold = Pick(0.5) ? kLowImpedanceThreshold : kMediumImpedanceThreshold;
        ColumnChoice choice;
        choice.listItems = std::bitset<kBandCount>(random() & random() & 0x1FFF);
        const bool whole = kind == Kind::WholeBand || kind == Kind::WholeBandUncertain;
        if (whole) {
            choice.wholeBandOf = Pick(0.5) ? BandPlan::France : BandPlan::Iaru1;
        }
        for (int extra = static_cast<int>(random() % 3); extra > 0; --extra) {
            choice.extraKhz.push_back(whole && Pick(0.9) ? PlanFrequency(*choice.wholeBandOf)
                                                         : Decades(random, -3, 6, 0.0));
        }
        // Long scans with few columns keep the exact analysis, and so the test, quick.
        if (request.inputs.maxLineLength > 100.0) {
            choice.listItems &= std::bitset<kBandCount>(random() & random() & random());
            choice.extraKhz.resize(std::min<std::size_t>(choice.extraKhz.size(), 1));
        }
        if (request.inputs.maxLineLength > 1000.0 && choice.listItems.any()) {
            choice.extraKhz.clear();
        }
        try {
            request.columns = ChooseColumns(choice);
        } catch (const ChoiceError&) {
            request.columns = ChooseColumns({choice.listItems, {}, choice.wholeBandOf});
        }
        if (kind == Kind::Uncertain || kind == Kind::WholeBandUncertain) {
            request.uncertainty = {Uncertainty(request.inputs.wireVelocityFactor),
                                   Uncertainty(request.inputs.lineVelocityFactor)};
        }
        return request;
    }

    // A frequency inside one of the plan's bands, an edge now and then.
    double PlanFrequency(BandPlan plan) {
        const std::span<const PlanBand> bands = PlanBands(plan);
        const PlanBand& band = bands[random() % bands.size()];
        return Pick(0.2) ? band.lowKhz : band.lowKhz + (band.highKhz - band.lowKhz) * unit(random);
    }

    // 0, a few hundredths, anything below the factor, or now and then a refused one.
    double Uncertainty(double factor) {
        const double magnitude = std::fabs(factor);
        return Pick(0.2)    ? 0.0
               : Pick(0.6)  ? std::min(0.02 + 0.03 * unit(random), magnitude / 2)
               : Pick(0.95) ? magnitude * unit(random)
                            : magnitude;
    }

    std::mt19937_64 random;
    std::uniform_real_distribution<double> unit{0.0, 1.0};
};

void ExpectFastEqualsExact(Kind kind, unsigned seed, int cases) {
    RandomRequests requests(seed);
    int compared = 0;
    int predicted = 0;
    for (int i = 0; i < cases; ++i) {
        AnalysisRequest request = requests.Next(kind);
        const std::string inputs = "case " + std::to_string(i) + ": arm " +
                                   FormatNumber(request.inputs.armLength) + " wire " +
                                   FormatNumber(request.inputs.wireVelocityFactor) + " line " +
                                   FormatNumber(request.inputs.lineVelocityFactor) + " max " +
                                   FormatNumber(request.inputs.maxLineLength) + " columns " +
                                   std::to_string(request.columns.size());
        request.withFactors = false;
        const Outcome exact = Exact(request);
        const Outcome fast = Fast(request);
        ASSERT_EQ(Difference(fast, exact, false), "") << inputs;
        if (std::holds_alternative<Analysis>(exact) && !request.columns.empty() &&
            Predicted(request)) {
            ++predicted;
        }
        // With every factor kept, for the CSV and the chart; only for shorter lines.
        if (request.inputs.maxLineLength > 300.0) {
            continue;
        }
        request.withFactors = true;
        const Outcome exactFactors = Exact(request);
        const Outcome fastFactors = Fast(request);
        ASSERT_EQ(Difference(fastFactors, exactFactors, true), "") << inputs;
        const auto streamed = StreamedCsv(request);
        if (const Analysis* analysis = std::get_if<Analysis>(&exactFactors)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(streamed)) << inputs;
            ASSERT_EQ(std::get<std::string>(streamed), ReferenceCsv(*analysis)) << inputs;
            ASSERT_EQ(AnalysisCsv(std::get<Analysis>(fastFactors)), ReferenceCsv(*analysis));
            ++compared;
        } else if (const Fault* fault = std::get_if<Fault>(&exactFactors)) {
            ASSERT_EQ(std::get<Fault>(streamed), *fault) << inputs;
        } else {
            ASSERT_TRUE(std::holds_alternative<bool>(streamed)) << inputs;
        }
    }
    // The comparison means something only if most cases were analysed, not refused, and
    // most of those by the boundary engine.
    EXPECT_GT(compared, cases / 2);
    EXPECT_GT(predicted, cases / 2);
}

TEST(FastAnalysis, EqualsTheExactOneForSingleFrequencies) {
    ExpectFastEqualsExact(Kind::Points, 1, 800 * kCaseScale);
}

TEST(FastAnalysis, EqualsTheExactOneForWholeBands) {
    ExpectFastEqualsExact(Kind::WholeBand, 2, 800 * kCaseScale);
}

TEST(FastAnalysis, EqualsTheExactOneForUncertainFactors) {
    ExpectFastEqualsExact(Kind::Uncertain, 3, 800 * kCaseScale);
}

TEST(FastAnalysis, EqualsTheExactOneForWholeBandsAndUncertainFactors) {
    ExpectFastEqualsExact(Kind::WholeBandUncertain, 4, 800 * kCaseScale);
}

// The inputs at the edges of what the boundary engine takes on, and past them.
TEST(FastAnalysis, EqualsTheExactOneForDegenerateInputs) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        LineInputs inputs;
        FactorUncertainty uncertainty;
        std::vector<double> extraKhz;
        bool wholeBand;
    };
    const Case cases[] = {
        {"no column", {10, 0.95, 0.92, 20}, {0.02, 0.02}, {}, true},
        {"wire zero", {10, 0.0, 0.92, 20}, {}, {7100}, true},
        {"line zero", {10, 0.95, 0.0, 20}, {0.02, 0}, {7100}, false},
        {"both zero, no column", {10, 0.0, 0.0, 20}, {}, {}, false},
        {"maximum zero", {14.13, 0.95, 0.92, 0}, {0.02, 0.02}, {7100}, true},
        {"maximum negative", {10, 0.95, 0.92, -0.05}, {0.01, 0.01}, {7100}, false},
        {"maximum's rounding overflows", {10, 0.95, 0.92, -1e307}, {0.01, 0}, {7100}, true},
        {"maximum too large", {10, 0.95, 0.92, 10000.01}, {0.01, 0}, {7100}, true},
        {"maximum infinite", {10, 0.95, 0.92, kInfinity}, {}, {7100}, true},
        {"largest admitted", {10, 0.95, 0.92, 10000}, {0.02, 0.02}, {}, true},
        {"uncertainty almost the factor", {10, 0.95, 0.92, 50}, {0.9499, 0.9199}, {7100}, false},
        {"uncertainty equal to the factor", {10, 0.95, 0.92, 20}, {0.95, 0}, {7100}, false},
        {"negative factors", {10, -0.95, -0.92, 50}, {0.02, 0.03}, {7100}, true},
        {"negative arm", {-30, 0.95, 0.92, 50}, {0.02, 0.03}, {3650}, true},
        {"huge arm", {1e300, 0.95, 0.92, 20}, {0.02, 0}, {7100}, true},
        {"arm overflows the phase", {1e308, 0.95, 0.92, 20}, {}, {7100}, true},
        {"phase beyond the engine's reach", {3e12, 0.95, 0.92, 20}, {0.01, 0.01}, {7100}, true},
        {"tiny line factor", {10, 0.95, 1e-300, 20}, {}, {7100}, true},
        {"tiny wire factor", {10, 1e-300, 0.92, 20}, {}, {7100}, false},
        {"highest frequency", {10, 0.95, 0.92, 50}, {0.01, 0.01}, {1e6}, false},
        {"lowest frequencies", {10, 0.95, 0.92, 50}, {0.01, 0}, {1e-3, 1e-300}, false},
        {"frequency with an infinite wavelength", {10, 0.95, 0.92, 20}, {}, {1e-310}, false},
        {"many frequencies",
         {10, 0.95, 0.92, 30},
         {0.01, 0.01},
         {1900, 3600, 5360, 7050, 7150, 10120, 14010, 14349, 18100, 21440, 24930, 28001, 29699},
         false},
    };
    for (const Case& c : cases) {
        for (const bool wholeBand : {false, c.wholeBand}) {
            for (const double threshold : {kLowImpedanceThreshold, kMediumImpedanceThreshold}) {
                AnalysisRequest request;
                request.inputs = c.inputs;
                request.threshold = threshold;
                request.uncertainty = c.uncertainty;
                std::vector<double> extra = c.extraKhz;
                if (wholeBand) {
                    std::erase_if(extra, [](double khz) {
                        return !FindPlanBand(BandPlan::Iaru1, khz).has_value();
                    });
                }
                request.columns =
                    ChooseColumns({0b1010101010101, extra,
                                   wholeBand ? std::optional(BandPlan::Iaru1) : std::nullopt});
                for (const bool withFactors : {false, true}) {
                    request.withFactors = withFactors;
                    EXPECT_EQ(Difference(Fast(request), Exact(request), withFactors), "")
                        << c.name << (wholeBand ? ", whole band" : "") << ", threshold "
                        << threshold << (withFactors ? ", with factors" : "");
                }
            }
        }
    }
}

// Each arm's row is what the exact analysis with that arm says.
TEST(FastAnalysis, MapRowsAreTheExactAnalysisOfEachArm) {
    RandomRequests requests(5);
    const Kind kinds[] = {Kind::Points, Kind::WholeBand, Kind::Uncertain, Kind::WholeBandUncertain};
    for (int i = 0; i < 40 * kCaseScale; ++i) {
        AnalysisRequest request = requests.Next(kinds[i % 4]);
        request.inputs.maxLineLength = std::fmod(std::fabs(request.inputs.maxLineLength), 100.0);
        const long long firstCm = static_cast<long long>(requests.random() % 4000);
        const ArmSweep sweep{firstCm, firstCm + 500, 1 + static_cast<long long>(i % 37)};
        ArmMap map;
        try {
            map = MapArms(request, sweep);
        } catch (const std::runtime_error&) {
            AnalysisRequest first = request;
            first.inputs.armLength = sweep.ArmLength(0);
            EXPECT_THROW(AnalyseExactly(first), std::runtime_error) << "case " << i;
            continue;
        }
        ASSERT_EQ(map.rows.size(), sweep.ArmCount());
        for (std::size_t arm = 0; arm < map.rows.size(); ++arm) {
            AnalysisRequest one = request;
            one.inputs.armLength = sweep.ArmLength(arm);
            const Analysis exact = AnalyseExactly(one);
            const ArmRow& row = map.rows[arm];
            ASSERT_EQ(Bits(row.armLength), Bits(one.inputs.armLength));
            ASSERT_EQ(DescribeRuns(row.runs), DescribeRuns(exact.SampleRuns()))
                << "case " << i << " arm " << row.armLength;
            ASSERT_EQ(row.recommended.has_value(), exact.recommended.has_value());
            if (row.recommended) {
                const LineRange& best = exact.ranges[*exact.recommended];
                EXPECT_EQ(row.recommended->centre, best.centre);
                EXPECT_EQ(Bits(row.recommended->tolerance), Bits(best.tolerance));
                EXPECT_EQ(row.recommended->weakestColumn, best.weakestColumn);
                EXPECT_EQ(Bits(row.recommended->weakestFactor), Bits(best.weakestFactor));
            }
        }
    }
}

// The CSV is handed over in pieces of about a megabyte, and stops at the first that is
// refused.
TEST(AnalysisCsvStream, WritesInPiecesAndStopsAtTheFirstRefusal) {
    AnalysisRequest request;
    request.inputs = {10.0, 0.95, 0.92, 10000.0};
    request.columns = ChooseColumns({std::bitset<kBandCount>().set(), {}, {}});
    const AnalysisCsvStream stream(request);
    std::vector<std::size_t> pieces;
    std::string csv;
    stream.WriteTo([&](std::string_view piece) {
        pieces.push_back(piece.size());
        csv += piece;
        return true;
    });
    request.withFactors = true;
    EXPECT_EQ(csv, AnalysisCsv(Analyse(request)));
    ASSERT_GT(pieces.size(), 5U);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_GE(pieces[i], std::size_t{1} << 20);
        EXPECT_LT(pieces[i], (std::size_t{1} << 20) + 4096);
    }
    int calls = 0;
    EXPECT_FALSE(stream.WriteTo([&calls](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    // Each length as the general conversion writes it, up to the longest.
    std::size_t start = csv.find('\n') + 1;
    for (std::size_t sample = 0; start < csv.size(); ++sample) {
        const std::size_t end = csv.find(',', start);
        ASSERT_EQ(csv.substr(start, end - start), FixedDecimals(LineLengthAt(sample), 1));
        start = csv.find('\n', end) + 1;
    }
}

}  // namespace
}  // namespace levy::test
