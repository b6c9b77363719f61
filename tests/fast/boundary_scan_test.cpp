// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary scan against the exact scan it replaces: the same report, the same fault
// after the same partial report, and the same state left behind, for inputs far beyond
// anything the window would be given.
#include "fast/boundary_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"
#include "fast/line_lengths.h"

namespace levy::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs unoptimised: a tenth of the cases keeps it within seconds.
constexpr int kCaseScale = 1;
#else
// Multiplies the random case counts: 3000 predictions, 25000 scan comparisons and 400 odd band
// texts here, against 300, 2500 and 40 in the sanitizer build.
constexpr int kCaseScale = 10;
#endif

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- examined lengths

TEST(LineLengths, EqualTheRunningSumBitForBit) {
    // Adding 0.1 repeatedly accumulates rounding: ten additions give 0.9999999999999999, while 10
    // * 0.1 gives 1.0. The lengths must reproduce the sum, so a plain product would fail here.
    double running = 0.0;
    for (std::size_t index = 0; index < kLineLengthIndexLimit; ++index) {
        // Compares bits so that a difference of one ulp counts, and stops at the first bad index
        // because the later ones would probably differ as well.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(LineLengthAt(index)),
                  std::bit_cast<std::uint64_t>(running))
            << "index " << index;
        running += 0.1;
    }
}

std::size_t CountByRunningSum(double maxLineLength) {
    const double end = maxLineLength + 0.1;
    std::size_t count = 0;
    for (double length = 0.0; length <= end; length += 0.1) {
        ++count;
    }
    return count;
}

TEST(LineLengths, CountIsWhatTheLoopExamines) {
    std::vector<double> maxima = {-1e307, -0.2, -0.1,   std::nextafter(-0.1, -1.0),
                                  -0.05,  0.0,  1.0,    15.4,
                                  20.0,   37.0, 9999.9, 10000.0};
    // Right at the lengths themselves, where the bound decides by one ulp.
    for (std::size_t index : {1U, 2U, 3U, 10U, 11U, 200U, 201U, 4097U, 81920U, 100000U}) {
        // Chosen so that adding 0.1 back lands on the length at this index or right beside it. The
        // neighbours on both sides then test whether that length is counted or left out; -1.0 and
        // 2e4 merely give nextafter its direction.
        const double bound = LineLengthAt(index) - 0.1;
        for (double max : {std::nextafter(bound, -1.0), bound, std::nextafter(bound, 2e4)}) {
            maxima.push_back(max);
        }
    }
    // A fixed seed repeats the same maxima on each run with a given standard library, so a failure
    // can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> anywhere(-1.0, 10000.0);
    for (int i = 0; i < 200; ++i) {
        maxima.push_back(anywhere(random));
    }
    for (double max : maxima) {
        EXPECT_EQ(ExaminedLengthCount(max), CountByRunningSum(max)) << max;
    }
    // With NaN as the maximum the end is NaN too, and no length compares less than or equal to it,
    // so the loop would not run once.
    EXPECT_EQ(ExaminedLengthCount(kNaN), 0U);
}

// ---------------------------------------------------------------- the prediction

bool ExactlyMatches(const PointColumnsInputs& in, std::size_t index) {
    // The reference for one length: the electrical length times two pi over the wavelength is the
    // phase, and the absolute sine is cut down to two decimals. An arm of 10 with factor 0.95, at
    // length 0 and wavelength 42.25, gives a phase close to a quarter turn, hence a factor of
    // 0.99. Keep the order of the operations, since regrouping them can change the last bit and
    // move a match.
    const double armTerm = in.armLength / in.wireVelocityFactor;
    const double electrical = armTerm + LineLengthAt(index) / in.lineVelocityFactor;
    const double scaled = electrical * (in.piValue + in.piValue);
    for (double wavelength : in.wavelengths) {
        // Truncates, does not round: a sine of 0.7999 gives 0.79 and misses a threshold of 0.8.
        const double factor = std::floor(std::fabs(std::sin(scaled / wavelength)) * 100.0) / 100.0;
        // Written as a negation so that a NaN factor or threshold counts as a miss. The test
        // factor < threshold would let NaN through as a match.
        if (!(factor >= in.threshold)) {
            return false;
        }
    }
    // With no wavelength the loop rejects nothing, so each length matches.
    return true;
}

// Tests the lengths one by one and joins neighbours into runs whose two ends are inclusive.
// Matches at 0, 1, 2 and 5 become the runs 0-2 and 5-5.
std::vector<MatchRun> ExhaustiveRuns(const PointColumnsInputs& in, std::size_t count) {
    std::vector<MatchRun> runs;
    for (std::size_t index = 0; index < count; ++index) {
        if (!ExactlyMatches(in, index)) {
            continue;
        }
        // The check for an empty list must come first, since back() on an empty vector is
        // undefined.
        if (!runs.empty() && runs.back().last + 1 == index) {
            runs.back().last = index;
        } else {
            runs.push_back({index, index});
        }
    }
    return runs;
}

// Turns the runs into text so that they can be compared and read in a failure message. A single
// run over 201 lengths gives "0-200 " with its trailing space, and no run gives "none".
std::string Describe(const std::vector<MatchRun>& runs) {
    std::string text;
    for (const MatchRun& run : runs) {
        text += std::to_string(run.first) + "-" + std::to_string(run.last) + " ";
    }
    return text.empty() ? "none" : text;
}

std::vector<double> BandWavelengths() {
    std::vector<double> wavelengths;
    for (std::string_view text : kBandTexts) {
        // The speed of light in thousands of kilometres per second style units: a frequency of
        // 7100 kHz gives about 42.25 m. The order follows kBandTexts, so an index means the same
        // band in both lists.
        wavelengths.push_back(300000.0 / ParseNumber(text));
    }
    return wavelengths;
}

TEST(PredictMatchRuns, TrivialCases) {
    // No wavelength means no phase to compute, so the zero wire factor does no harm and the whole
    // range is one run.
    PointColumnsInputs noColumn{.armLength = 10, .wireVelocityFactor = 0, .wavelengths = {}};
    EXPECT_EQ(Describe(PredictMatchRuns(noColumn, 201).value()), "0-200 ");
    EXPECT_EQ(Describe(PredictMatchRuns(noColumn, 0).value()), "none");
    // With a wavelength present the arm term is 10 / 0, which is infinite. An empty optional says
    // that no prediction was made, which differs from a prediction holding no runs.
    PointColumnsInputs zeroWire{10, 0.0, 0.92, kPiValue, 0.8, {42.25}};
    EXPECT_FALSE(PredictMatchRuns(zeroWire, 201).has_value());
}

TEST(PredictMatchRuns, PredictsTheDefaultsWithoutFallingBack) {
    const std::vector<double> bands = BandWavelengths();
    for (double threshold : {kLowImpedanceThreshold, kMediumImpedanceThreshold}) {
        // Indexes run up to 200, near 20 m, and up to 100001, near 10000.1 m, so both a short and
        // a very long scan are predicted.
        for (std::size_t count : {std::size_t{201}, std::size_t{100002}}) {
            for (const std::vector<double>& columns :
                 {std::vector<double>{bands[4]}, std::vector<double>{bands[2], bands[4], bands[6]},
                  bands}) {
                const PointColumnsInputs in{10, 0.95, 0.92, kPiValue, threshold, columns};
                const auto predicted = PredictMatchRuns(in, count);
                // Required here, unlike in the random test: for these ordinary inputs a refusal is
                // itself a failure.
                ASSERT_TRUE(predicted.has_value());
                EXPECT_EQ(Describe(*predicted), Describe(ExhaustiveRuns(in, count)));
            }
        }
    }
}

// A value spread over many decades, of either sign.
double Decades(std::mt19937_64& random, double lowExponent, double highExponent,
               double negativeShare) {
    // The exponent is drawn evenly, so each decade gets the same share: bounds of -2 and 3 give
    // magnitudes from 0.01 to 1000. A plain uniform draw would almost entirely miss the small
    // values.
    std::uniform_real_distribution<double> exponent(lowExponent, highExponent);
    std::bernoulli_distribution negative(negativeShare);
    const double magnitude = std::pow(10.0, exponent(random));
    return negative(random) ? -magnitude : magnitude;
}

TEST(PredictMatchRuns, AgreesWithEveryFactorForAnyThreshold) {
    std::mt19937_64 random(2024);
    const std::vector<double> bands = BandWavelengths();
    std::uniform_int_distribution<int> bandCount(1, 4);
    std::uniform_int_distribution<std::size_t> band(0, bands.size() - 1);
    std::uniform_int_distribution<std::size_t> count(1, 3000);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int predicted = 0;
    const int cases = 300 * kCaseScale;
    for (int i = 0; i < cases; ++i) {
        // Initialisers in braces are evaluated from left to right, so the random draws keep a
        // fixed order. Changing the order of the draws changes the cases that a seed produces.
        PointColumnsInputs in{
            .armLength = Decades(random, -2, 3, 0.2),
            .wireVelocityFactor = Decades(random, -1, 0.5, 0.1),
            .lineVelocityFactor = Decades(random, -1.5, 1, 0.1),
            .piValue = unit(random) < 0.8 ? kPiValue : Decades(random, -2, 2, 0.2),
            .threshold = unit(random),
            .wavelengths = {}};
        // One case in five uses a named threshold in place of the random one: i = 0 takes the low
        // one, i = 5 the medium one, i = 10 the low one again.
        if (i % 5 == 0) {
            in.threshold = i % 2 == 0 ? kLowImpedanceThreshold : kMediumImpedanceThreshold;
        }
        for (int b = bandCount(random); b > 0; --b) {
            in.wavelengths.push_back(unit(random) < 0.7 ? bands[band(random)]
                                                        : Decades(random, -1, 3, 0.2));
        }
        const std::size_t n = count(random);
        const auto runs = PredictMatchRuns(in, n);
        // A refused prediction is allowed, but it is left out of the count that is checked at the
        // end.
        if (runs) {
            ++predicted;
            ASSERT_EQ(Describe(*runs), Describe(ExhaustiveRuns(in, n)))
                << "case " << i << ": threshold " << in.threshold;
        }
    }
    // Thresholds above 0.999 and nothing else of these inputs leave the prediction.
    EXPECT_GT(predicted, cases * 9 / 10);
}

// Arms chosen so that the phase at one examined length lands within an ulp or two of a
// boundary n pi + a or n pi - a, a = asin(threshold): the one place where a prediction
// could go wrong.
TEST(PredictMatchRuns, AgreesWhereALengthSitsOnABoundary) {
    const std::vector<double> bands = BandWavelengths();
    int compared = 0;
    for (double threshold : {kLowImpedanceThreshold, kMediumImpedanceThreshold}) {
        const double entry = std::asin(threshold);
        for (std::size_t band : {0U, 4U, 12U}) {
            for (std::size_t index : {1U, 57U, 200U}) {
                // The absolute sine rises through the threshold just after a multiple of pi and
                // falls through it just before the next, so one boundary starts a run and the
                // other ends one.
                for (double boundary : {3.0 * M_PI + entry, 4.0 * M_PI - entry}) {
                    const double twoPi = kPiValue + kPiValue;
                    // Solves the phase equation for the arm: boundary times wavelength over two pi
                    // is the electrical length wanted, and the line's share at this index is taken
                    // away.
                    const double centre =
                        boundary * bands[band] / twoPi - LineLengthAt(index) / 0.92;
                    double arm = centre;
                    // Moves 30 representable values down, so that the sweep below covers 61
                    // neighbouring arms centred on the computed one.
                    for (int ulps = 0; ulps < 30; ++ulps) {
                        arm = std::nextafter(arm, -1e9);
                    }
                    std::set<std::string> answers;
                    for (int ulps = -30; ulps <= 30; ++ulps, arm = std::nextafter(arm, 1e9)) {
                        // A wire factor of 1 makes the arm term equal the arm itself, so no
                        // division adds rounding to the steps of one ulp.
                        const PointColumnsInputs in{1.0 * arm, 1.0,       0.92,
                                                    kPiValue,  threshold, {bands[band]}};
                        const auto runs = PredictMatchRuns(in, 201);
                        ASSERT_TRUE(runs.has_value());
                        ASSERT_EQ(Describe(*runs), Describe(ExhaustiveRuns(in, 201)))
                            << "band " << band << " index " << index << " arm " << arm;
                        // Collects the distinct answers over the sweep. One answer would mean the
                        // boundary was not crossed, and more than two that the result wavered
                        // around it.
                        answers.insert(Describe(*runs));
                        ++compared;
                    }
                    // The sweep crosses the boundary: the answer at that length flips.
                    EXPECT_EQ(answers.size(), 2U) << "band " << band << " index " << index;
                }
            }
        }
    }
    // Thresholds, bands, indexes, boundaries and arms multiply to 2196 comparisons; a smaller
    // count would show that part of the sweep had not run.
    EXPECT_EQ(compared, 2 * 3 * 3 * 2 * 61);
}

// ---------------------------------------------------------------- the two scans

// A band list whose texts can be anything, as a list box's could.
class TextBands : public BandSource {
public:
    // Keeps its own copies of the selection and the texts, so the caller's may change or go away
    // afterwards.
    TextBands(std::bitset<kBandCount> selected, std::array<std::string, kBandCount> texts)
        : selected_(selected), texts_(std::move(texts)) {}
    // test() throws for an index outside the set, while the array access in ItemText is unchecked.
    // Callers must stay below kBandCount.
    bool IsSelected(std::size_t index) const override { return selected_.test(index); }
    std::string ItemText(std::size_t index) const override { return texts_[index]; }

private:
    std::bitset<kBandCount> selected_;
    std::array<std::string, kBandCount> texts_;
};

// Gives a fresh, modifiable set of texts, in which a test can replace one without touching the
// shared constants.
std::array<std::string, kBandCount> StandardTexts() {
    std::array<std::string, kBandCount> texts;
    for (std::size_t index = 0; index < kBandCount; ++index) {
        texts[index] = std::string(kBandTexts[index]);
    }
    return texts;
}

// The defaults let a table row name just the fields it changes. Designated initialisers must
// follow the declaration order, so reordering these fields breaks the rows that name several.
struct ScanInputs {
    double armLength = 10.0;
    double wireVelocityFactor = 0.95;
    double lineVelocityFactor = 0.92;
    double maxLineLength = 20.0;
    double threshold = kLowImpedanceThreshold;
    double piValue = kPiValue;
};

struct ScanOutcome {
    std::string report;
    // Empty when the scan returned normally. After a fault the report and state still hold what
    // had been written up to that point.
    std::optional<Fault> fault;
    CalculationState state;
};

using Scan = void (*)(CalculationState&, const BandSource&, std::string&);

ScanOutcome RunOne(Scan scan, const ScanInputs& in, const BandSource& bands) {
    ScanOutcome outcome;
    // The scan writes straight into the outcome, so its partial work survives when it throws.
    CalculationState& state = outcome.state;
    // Must come before the assignments below, because it replaces the whole state.
    state = LoadedState(in.threshold);
    state.piValue = in.piValue;
    state.armLength = in.armLength;
    state.wireVelocityFactor = in.wireVelocityFactor;
    state.lineVelocityFactor = in.lineVelocityFactor;
    state.maxLineLength = in.maxLineLength;
    // Left over from an earlier calculation: what a scan does not write must stay.
    state.factor = 0.37;
    state.wavelength = 3.25;
    state.reportValue = -8.5;
    state.lineLength = 77.0;
    state.bandIndex = 5;
    // Each flag starts as true, so a scan that fails to clear one where the other does is found
    // out.
    state.allBandsMatch = state.previousMatch = state.anyMatch = true;
    // Old text shows whether both scans treat an existing report in the same way.
    outcome.report = "left over";
    try {
        scan(state, bands, outcome.report);
    } catch (const CalculationError& error) {
        outcome.fault = error.fault();
    }
    return outcome;
}

std::uint64_t Bits(double value) {
    // Comparing bits makes a NaN equal to an identical NaN and tells 0.0 from -0.0; the ==
    // operator would do the reverse in both cases.
    return std::bit_cast<std::uint64_t>(value);
}

// Empty when both scans end alike, else what differs.
std::string Difference(const ScanInputs& in, const BandSource& bands) {
    // Each scan gets a newly prepared state built from the same inputs, so the first cannot
    // influence the second.
    const ScanOutcome exact = RunOne(RunScan, in, bands);
    const ScanOutcome fast = RunOne(RunBoundaryScan, in, bands);
    const CalculationState& a = exact.state;
    const CalculationState& b = fast.state;
    std::string differs;
    // Gathers the names of all differing fields instead of stopping at the first, so one failure
    // shows the full extent.
    const auto check = [&differs](bool same, const char* what) {
        if (!same) {
            differs += std::string(what) + " ";
        }
    };
    check(exact.report == fast.report, "report");
    // Two empty optionals are equal and an empty one differs from any fault, so a fault raised by
    // one scan alone is caught.
    check(exact.fault == fast.fault, "fault");
    check(a.allBandsMatch == b.allBandsMatch, "allBandsMatch");
    check(a.previousMatch == b.previousMatch, "previousMatch");
    check(a.anyMatch == b.anyMatch, "anyMatch");
    check(a.bandIndex == b.bandIndex, "bandIndex");
    check(Bits(a.reportValue) == Bits(b.reportValue), "reportValue");
    check(Bits(a.factor) == Bits(b.factor), "factor");
    check(Bits(a.wavelength) == Bits(b.wavelength), "wavelength");
    check(Bits(a.lineLength) == Bits(b.lineLength), "lineLength");
    // The reports are added just when something differs, because callers take an empty string to
    // mean agreement.
    if (!differs.empty()) {
        differs += "\nexact:\n" + exact.report + "\nboundary:\n" + fast.report;
    }
    return differs;
}

std::string Show(const ScanInputs& in) {
    return "arm " + FormatNumber(in.armLength) + " wire " + FormatNumber(in.wireVelocityFactor) +
           " line " + FormatNumber(in.lineVelocityFactor) + " max " +
           FormatNumber(in.maxLineLength) + " threshold " + FormatNumber(in.threshold) + " pi " +
           FormatNumber(in.piValue);
}

ScanInputs RandomInputs(std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Draws a new number at each call, so the chained shares apply to what is left. For the arm,
    // 10 % are zero, 76.5 % ordinary (0.9 * 0.85) and 13.5 % extreme.
    const auto pick = [&](double share) { return unit(random) < share; };
    ScanInputs in;
    in.armLength = pick(0.1)    ? 0.0
                   : pick(0.85) ? Decades(random, -2, 3, 0.2)
                                : Decades(random, -300, 308, 0.5);
    in.wireVelocityFactor = pick(0.03)   ? 0.0
                            : pick(0.85) ? Decades(random, -2, 1, 0.1)
                                         : Decades(random, -300, 300, 0.5);
    // The lower exponent of -320 reaches into the subnormal numbers, where dividing by the factor
    // can overflow.
    in.lineVelocityFactor = pick(0.03)   ? 0.0
                            : pick(0.85) ? Decades(random, -2, 1, 0.1)
                                         : Decades(random, -320, 308, 0.5);
    // 60 % of the maxima lie below 50, 30 % spread up to 1000 in size, and the last 10 % reach
    // 1e307, far above the 10000 bound.
    in.maxLineLength = pick(0.6)    ? 50.0 * unit(random)
                       : pick(0.75) ? Decades(random, -3, 3, 0.3)
                                    : Decades(random, -3, 307, 0.7);
    in.threshold = pick(0.5) ? kLowImpedanceThreshold : kMediumImpedanceThreshold;
    return in;
}

std::bitset<kBandCount> RandomSelection(std::mt19937_64& random, double maxLineLength) {
    std::uniform_int_distribution<unsigned> mask(0, (1U << kBandCount) - 1);
    std::bitset<kBandCount> selection(mask(random));
    // Long scans with few bands keep the exact scan, and so the test, quick.
    if (maxLineLength > 100.0) {
        // Each band survives three independent draws, so it is selected one time in eight instead
        // of one in two.
        selection &= std::bitset<kBandCount>(mask(random)) & std::bitset<kBandCount>(mask(random));
    }
    return selection;
}

TEST(BoundaryScan, SameOutcomeAsTheExactScanForRandomInputs) {
    std::mt19937_64 random(1302);
    int predicted = 0;
    const int cases = 2500 * kCaseScale;
    for (int i = 0; i < cases; ++i) {
        const ScanInputs in = RandomInputs(random);
        const BandSelection bands(RandomSelection(random, in.maxLineLength));
        // The comparison covers each case, whether or not a prediction is possible for it. What
        // follows merely counts how many could be predicted.
        ASSERT_EQ(Difference(in, bands), "") << "case " << i << ": " << Show(in);
        std::vector<double> wavelengths;
        for (std::size_t index = 0; index < kBandCount; ++index) {
            if (bands.IsSelected(index)) {
                wavelengths.push_back(300000.0 / ParseNumber(kBandTexts[index]));
            }
        }
        // Above 10000 the count is set to 0 and the case is not tried, so it lowers the share of
        // predicted cases.
        const std::size_t count =
            in.maxLineLength <= 10000.0 ? ExaminedLengthCount(in.maxLineLength) : 0;
        // The returned optional is tested for a value, so a prediction of no runs at all still
        // counts. Passing kPiValue is right because RandomInputs leaves piValue at its default.
        if (count > 0 &&
            PredictMatchRuns({in.armLength, in.wireVelocityFactor, in.lineVelocityFactor, kPiValue,
                              in.threshold, wavelengths},
                             count)) {
            ++predicted;
        }
    }
    // The comparison means something only if most cases took the fast path.
    EXPECT_GT(predicted, cases / 2);
}

struct DegenerateCase {
    // Becomes part of the test's name, so it must be unique in the table and use letters, digits
    // and underscores alone.
    const char* name;
    ScanInputs inputs;
    std::bitset<kBandCount> selection;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
    *os << c.name;
}

class DegenerateInputs : public testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateInputs, SameOutcomeAsTheExactScan) {
    const DegenerateCase& c = GetParam();
    // No row states an expected result: the exact scan supplies it, faults included.
    EXPECT_EQ(Difference(c.inputs, BandSelection(c.selection)), "");
}

// Bit n selects the band at index n, so 1 << 4 picks index 4, and kThree picks indexes 2, 4 and 6.
const std::bitset<kBandCount> k7100{1U << 4};
const std::bitset<kBandCount> kThree{(1U << 2) | (1U << 4) | (1U << 6)};
const std::bitset<kBandCount> kEvery{(1U << kBandCount) - 1};
const std::bitset<kBandCount> kNone{0};
// Powers of two are exact in a double, so the rows at these limits hit them precisely, and
// nextafter gives the first value beyond.
const double kTwoTo400 = std::ldexp(1.0, 400);
const double kTwoToMinus400 = std::ldexp(1.0, -400);

// Several rows sit on either side of a limit. A maximum of -0.1 gives an end of 0 and examines one
// length, while -0.10000000000000002 gives an end just below 0 and examines none. Keep such pairs
// together when a bound changes, or one side goes untested.
INSTANTIATE_TEST_SUITE_P(
    BoundaryScan, DegenerateInputs,
    testing::Values(
        DegenerateCase{"Defaults", {}, k7100},
        DegenerateCase{"LargestAdmittedLow", {.maxLineLength = 10000}, kEvery},
        DegenerateCase{"LargestAdmittedMedium",
                       {.maxLineLength = 10000, .threshold = kMediumImpedanceThreshold},
                       kEvery},
        DegenerateCase{"JustAboveTheBound", {.maxLineLength = std::nextafter(10000.0, 2e4)}, k7100},
        DegenerateCase{"AboveTheBound", {.maxLineLength = 10000.01}, kNone},
        DegenerateCase{"MaxInfinite", {.maxLineLength = kInfinity}, k7100},
        DegenerateCase{"MaxNaN", {.maxLineLength = kNaN}, k7100},
        DegenerateCase{"MaxMinusInfinity", {.maxLineLength = -kInfinity}, kNone},
        DegenerateCase{"NegativeMaxRoundingOverflows", {.maxLineLength = -1e307}, kNone},
        DegenerateCase{"NegativeMaxJustRounds", {.maxLineLength = -1.7e306}, kNone},
        DegenerateCase{"MaxMinusATenth", {.maxLineLength = -0.1}, k7100},
        DegenerateCase{"MaxJustBelowMinusATenth", {.maxLineLength = -0.10000000000000002}, kNone},
        DegenerateCase{"MaxZero", {.armLength = 14.13, .maxLineLength = 0}, k7100},
        DegenerateCase{"TinyLineFactor", {.lineVelocityFactor = 1e-307}, kThree},
        DegenerateCase{
            "LineFactorAtSmallestTrusted", {.lineVelocityFactor = kTwoToMinus400}, k7100},
        DegenerateCase{"LineFactorBelowSmallestTrusted",
                       {.lineVelocityFactor = std::nextafter(kTwoToMinus400, 0.0)},
                       k7100},
        DegenerateCase{"HugeLineFactor", {.lineVelocityFactor = 1e300}, kThree},
        DegenerateCase{"LineFactorAtLargestTrusted", {.lineVelocityFactor = kTwoTo400}, kEvery},
        DegenerateCase{"NegativeLineFactor", {.lineVelocityFactor = -0.66}, kThree},
        DegenerateCase{"SubnormalLineFactor", {.lineVelocityFactor = 4e-320}, k7100},
        DegenerateCase{"HugeArm", {.armLength = 1e300}, kThree},
        DegenerateCase{"ArmOverflowsPhase", {.armLength = 1e308}, k7100},
        DegenerateCase{
            "ArmTermAtLargestTrusted", {.armLength = kTwoTo400, .wireVelocityFactor = 1}, k7100},
        DegenerateCase{"PhaseNearTheLimit", {.armLength = 3e14}, k7100},
        DegenerateCase{"NegativeArm", {.armLength = -3}, kThree},
        DegenerateCase{"TinyWireFactor", {.wireVelocityFactor = 1e-300}, k7100},
        DegenerateCase{"WireZero", {.wireVelocityFactor = 0}, k7100},
        DegenerateCase{"WireZeroNoBand", {.wireVelocityFactor = 0}, kNone},
        DegenerateCase{"LineZero", {.lineVelocityFactor = 0}, kThree},
        DegenerateCase{"LineZeroNoBand", {.lineVelocityFactor = 0}, kNone},
        DegenerateCase{"ArmNaN", {.armLength = kNaN}, k7100},
        DegenerateCase{"LineInfinite", {.lineVelocityFactor = kInfinity}, k7100},
        DegenerateCase{"PiZero", {.piValue = 0}, kThree},
        DegenerateCase{"PiNegative", {.piValue = -kPiValue}, kThree},
        DegenerateCase{"ThresholdZero", {.threshold = 0}, kEvery},
        DegenerateCase{"ThresholdOne", {.threshold = 1}, kThree},
        DegenerateCase{"ThresholdAboveOne", {.threshold = 1.5}, kThree},
        DegenerateCase{"ThresholdNaN", {.threshold = kNaN}, kThree},
        DegenerateCase{"ThresholdOddValue", {.threshold = 0.333}, kEvery},
        DegenerateCase{"NoBandLongScan", {.maxLineLength = 10000}, kNone},
        DegenerateCase{"OneBandLongScan", {.maxLineLength = 10000}, k7100}),
    [](const testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

TEST(BoundaryScan, BandTextsThatFaultOrBarelyRead) {
    std::mt19937_64 random(99);
    const std::array<const char*, 8> odd = {"0",      "-7100", "1e400",  "abc",
                                            "1e-300", "1e308", "7100,5", "0.001"};
    std::uniform_int_distribution<std::size_t> pickOdd(0, odd.size() - 1);
    std::uniform_int_distribution<std::size_t> pickBand(0, kBandCount - 1);
    std::uniform_int_distribution<unsigned> mask(0, (1U << kBandCount) - 1);
    for (int i = 0; i < 40 * kCaseScale; ++i) {
        std::array<std::string, kBandCount> texts = StandardTexts();
        // Replaces one text per case, starting from fresh standard texts, so a difference can be
        // traced to a single odd value.
        texts[pickBand(random)] = odd[pickOdd(random)];
        // The mask leaves the odd band unselected about half the time, so the scans must also
        // agree when its text belongs to a band that is not chosen.
        const TextBands bands(std::bitset<kBandCount>(mask(random)), texts);
        ScanInputs in = RandomInputs(random);
        // Folds the maximum into the range from 0 up to but not including 60, for example -75.5
        // into 15.5, so that scans stay short and the odd texts remain the point of the test.
        in.maxLineLength = std::fmod(std::fabs(in.maxLineLength), 60.0);
        ASSERT_EQ(Difference(in, bands), "") << "case " << i << ": " << Show(in);
    }
}

}  // namespace
}  // namespace levy::test
