// SPDX-License-Identifier: GPL-3.0-or-later
// What the impedance tab shows, without a display and without nec2c: the Smith chart's
// geometry, the fields' hints, the request, and what is drawn and written from feed points
// chosen so that a lossless line's own identities say what the tuner must see.
#include "present/impedance_model.h"
#include "present/smith_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/analysis_columns.h"
#include "calc/calculation_error.h"

namespace levy::present {
namespace {

using Complex = std::complex<double>;

// Positions in the main window's set of bands, not frequencies: setting bit 4 chooses 7100 kHz and
// bit 6 chooses 14150 kHz.
constexpr std::size_t k7100 = 4;
constexpr std::size_t k14150 = 6;
// Must stay equal to the "0.92" that Inputs types in the line's box. LosslessInput takes its
// wavelength from here, so a change to one alone would make the expected impedances drift from the
// computed ones along the line.
constexpr double kLineFactor = 0.92;

MainInputs Inputs(std::initializer_list<std::size_t> bands, std::string max = "20") {
    MainInputs inputs;
    inputs.texts = {"0.95", "10", "0.92", std::move(max)};
    for (std::size_t band : bands) {
        inputs.bands.set(band);
    }
    return inputs;
}

// A lossless line of that impedance, so that Zin follows the textbook formula exactly.
ImpedanceOptions LosslessLine(double impedance, Balun balun = Balun::OneToOne) {
    ImpedanceOptions options;
    options.line.impedance = impedance;
    options.line.lossAt10Mhz = 0.0;
    options.balun = balun;
    return options;
}

// For requests that are meant to be accepted. A refusal is first recorded with its message, then
// value() throws on the empty optional and ends the test, so tests of a refused request call
// ImpedanceRequest themselves.
FullModelRequest RequestOf(const MainInputs& inputs, const ImpedanceOptions& options,
                           const CourbesOptions& courbes = {}) {
    const ImpedanceRequestOrError made = ImpedanceRequest(inputs, courbes, options);
    EXPECT_EQ(made.error, "");
    return made.request.value();
}

// The order matters: one impedance for each frequency the request evaluates, in the same order.
// The convergence estimate keeps its default, and a test that needs one sets it afterwards.
std::vector<FeedPoint> Loads(std::initializer_list<Complex> impedances) {
    std::vector<FeedPoint> points;
    for (const Complex z : impedances) {
        points.push_back({z, 21});
    }
    return points;
}

// Zin = Z0 (ZL + j Z0 tan βl) / (Z0 + j ZL tan βl), with t holding j tan βl. At length 0 it gives
// the load back; near a quarter wave the tangent grows without limit and the result tends to Z0² /
// ZL.
Complex LosslessInput(double z0, Complex load, double khz, double length) {
    const double beta = 2.0 * std::numbers::pi * khz * 1000.0 / (kSpeedOfLight * kLineFactor);
    const Complex t(0.0, std::tan(beta * length));
    return z0 * (load + z0 * t) / (z0 + load * t);
}

// Undoes SmithPointOf, so that a drawn point can be checked as an impedance: Γ = 0 gives back 50
// Ω. Γ = 1 stands for an infinite impedance and divides by zero here, so callers must keep away
// from it.
Complex ImpedanceAt(PlanePoint point) {
    const Complex gamma(point.x, point.y);
    return kSmithReference * (1.0 + gamma) / (1.0 - gamma);
}

// Γ = (Z − 50) / (Z + 50): 100 Ω gives 50 / 150 = 1/3. The infinite resistance needs care of its
// own, since the plain formula would divide infinity by infinity and give no number where the
// chart needs the point (1, 0).
TEST(SmithChart, ReflectionOfAnImpedanceAgainstFiftyOhms) {
    const struct {
        Complex z;
        Complex gamma;
    } cases[] = {
        {{50.0, 0.0}, {0.0, 0.0}}, {{0.0, 0.0}, {-1.0, 0.0}},   {{100.0, 0.0}, {1.0 / 3.0, 0.0}},
        {{0.0, 50.0}, {0.0, 1.0}}, {{0.0, -50.0}, {0.0, -1.0}}, {{HUGE_VAL, 0.0}, {1.0, 0.0}},
    };
    for (const auto& c : cases) {
        const PlanePoint point = SmithPointOf(c.z);
        EXPECT_NEAR(point.x, c.gamma.real(), 1e-12) << c.z;
        EXPECT_NEAR(point.y, c.gamma.imag(), 1e-12) << c.z;
    }
}

TEST(SmithChart, GridCirclesHoldTheirResistanceAndArcsTheirReactance) {
    for (const double value : kSmithGridValues) {
        for (const PlanePoint& point : ConstantResistanceCircle(value)) {
            // All the resistance circles touch at (1, 0), where the inverse divides by 1 − Γ.
            // Points that close to it are passed over because rounding there would swamp the
            // resistance being checked.
            if (std::hypot(point.x - 1.0, point.y) > 1e-6) {
                EXPECT_NEAR(ImpedanceAt(point).real(), value * kSmithReference,
                            1e-6 * kSmithReference)
                    << value;
            }
        }
        for (const double sign : {1.0, -1.0}) {
            // An arc runs from the rim, where the resistance is 0, to (1, 0), where the impedance
            // is infinite. The end is compared exactly, and the loop below stops one point short
            // of it because no reactance can be computed there.
            const Polyline arc = ConstantReactanceArc(sign * value);
            EXPECT_NEAR(std::hypot(arc.front().x, arc.front().y), 1.0, 1e-12);  // on the rim
            EXPECT_EQ(arc.back().x, 1.0);
            for (std::size_t i = 0; i + 1 < arc.size(); ++i) {
                EXPECT_NEAR(ImpedanceAt(arc[i]).imag(), sign * value * kSmithReference, 1e-6)
                    << value;
                EXPECT_LE(std::hypot(arc[i].x, arc[i].y), 1.0 + 1e-12);
            }
        }
    }
}

TEST(SmithChart, TheTunersRegionHoldsItsLimitsAndItsCellsFollow) {
    const SmithRegionLimits manual{10.0, 1500.0, 1500.0, std::nullopt};
    // Same limits with an SWR of at most 3 added. It narrows the region a good deal: 160 Ω is
    // within the resistance limits, but its SWR is 160 / 50 = 3.2, so the manual region holds it
    // and the automatic one does not; 100 Ω, at 2, is in both.
    const SmithRegionLimits automatic{10.0, 1500.0, 1500.0, 3.0};
    const struct {
        Complex z;
        bool inManual;
        bool inAutomatic;
    } cases[] = {
        {{50.0, 0.0}, true, true},       {{9.0, 0.0}, false, false},
        {{10.0, 0.0}, true, false},      {{1400.0, 0.0}, true, false},
        {{1600.0, 0.0}, false, false},   {{100.0, 1600.0}, false, false},
        {{100.0, -1400.0}, true, false}, {{100.0, 0.0}, true, true},
        {{160.0, 0.0}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InSmithRegion(SmithPointOf(c.z), manual), c.inManual) << c.z;
        EXPECT_EQ(InSmithRegion(SmithPointOf(c.z), automatic), c.inAutomatic) << c.z;
    }
    // Two points of the rim. (1, 0) is an infinite impedance, which must be refused without a
    // division by zero giving a false yes; (0, −1) is −j50 Ω, whose resistance of 0 is under the
    // 10 Ω minimum.
    EXPECT_FALSE(InSmithRegion({1.0, 0.0}, manual));
    EXPECT_FALSE(InSmithRegion({0.0, -1.0}, manual));

    // An odd size puts a cell exactly on the chart's centre, at row 50 and column 50. Neighbouring
    // cells are then 0.02 apart in Γ, so column 5 is (5 − 50) × 0.02 = −0.9.
    constexpr std::size_t kSize = 101;
    const std::vector<double> cells = SmithRegionCells(automatic, kSize);
    ASSERT_EQ(cells.size(), kSize * kSize);
    EXPECT_EQ(cells[50 * kSize + 50], 1.0);          // Γ = 0, 50 Ω
    EXPECT_EQ(cells[50 * kSize + 5], 0.0);           // Γ = −0.9, about 2.6 Ω
    EXPECT_EQ(cells[0], 0.0);                        // outside the rim
    for (std::size_t row = 0; row < kSize; ++row) {  // +jX and −jX alike
        for (std::size_t column = 0; column < kSize; ++column) {
            // The limit on X is on its magnitude, so the rows mirror each other about the middle
            // one. The test therefore holds whichever way up the rows are stored.
            EXPECT_EQ(cells[row * kSize + column], cells[(kSize - 1 - row) * kSize + column]);
        }
    }
}

TEST(SmithChart, TracesKeepOnePointPerCellCrossedAndFitTheirBudget) {
    Polyline circle;
    // The bound is included so that the last point closes the circle on the first, giving 100001
    // points.
    for (int i = 0; i <= 100000; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 100000.0;
        circle.push_back({0.5 * std::cos(angle), 0.5 * std::sin(angle)});
    }
    const Polyline reduced = ReduceToCells(circle, 0.01);
    // About one point per cell the circle of circumference π crosses, in x and y both.
    EXPECT_GT(reduced.size(), 300u);
    // A circle of diameter 1 spans 100 cells of 0.01 each way and crosses the grid's lines about
    // 200 times in x and 200 in y, so some 400 points are expected. The bounds leave room for how
    // the crossings fall.
    EXPECT_LT(reduced.size(), 700u);
    EXPECT_EQ(reduced.front().x, circle.front().x);
    EXPECT_EQ(reduced.back().y, circle.back().y);
    for (std::size_t i = 1; i < reduced.size(); ++i) {
        // Points dropped within a cell must not open a gap: neighbours kept stay within three cell
        // widths, so the reduced line still looks round.
        EXPECT_LT(std::hypot(reduced[i].x - reduced[i - 1].x, reduced[i].y - reduced[i - 1].y),
                  0.03);
    }
    EXPECT_EQ(ReduceToCells(Polyline{{0.2, 0.2}}, 0.01).size(), 1u);
    // The last point is kept even when it shares the first one's cell, so a trace that stays in
    // place still has two ends to draw between.
    EXPECT_EQ(ReduceToCells(Polyline{{0.2, 0.2}, {0.2, 0.2}}, 0.01).size(), 2u);

    const std::vector<Polyline> traces(8, circle);
    // The budget is for all the traces together. At cells of 0.001 each circle would keep about
    // 4000 points, 32000 for the eight, so the cells have to be widened until the sum is within
    // 2000.
    const std::vector<Polyline> fitted = ReduceTracesToBudget(traces, 0.001, 2000);
    std::size_t total = 0;
    for (const Polyline& trace : fitted) {
        total += trace.size();
    }
    EXPECT_LE(total, 2000u);
    EXPECT_GT(total, 500u);  // coarsened no further than it had to be
}

// Lets the table below compare any field in one way. Some of the values are themselves optional,
// so an empty result can also be a field's proper value: a line impedance or an SWR limit left
// blank. A new field needs its case here, or it would compare as empty on both sides and pass
// unchecked.
std::optional<double> ValueOf(const ImpedanceOptions& options, ImpedanceField field) {
    switch (field) {
        case ImpedanceField::WireDiameter:
            return options.antenna.wireDiameterMm;
        case ImpedanceField::Height:
            return options.antenna.height;
        case ImpedanceField::LineImpedance:
            return options.line.impedance;
        case ImpedanceField::LineLoss:
            return options.line.lossAt10Mhz;
        case ImpedanceField::RMin:
            return options.tuner.rMin;
        case ImpedanceField::RMax:
            return options.tuner.rMax;
        case ImpedanceField::XMax:
            return options.tuner.xMax;
        case ImpedanceField::SwrMax:
            return options.tuner.swrMax;
        case ImpedanceField::LossMax:
            return options.tuner.lossMaxDb;
    }
    return std::nullopt;
}

TEST(ImpedanceFields, EachTextReadsWithinItsRangeOrKeepsTheValueBefore) {
    // An empty value has two meanings, told apart by the hint. With no hint, the blank text was
    // read and means no value; with a hint, the text was refused and the value before must stand.
    struct Case {
        ImpedanceField field;
        const char* text;
        std::optional<double> value;  // when it reads
        const char* hint;             // a part of it; empty when the text reads
    };
    const std::optional<double> none;
    const Case cases[] = {
        {ImpedanceField::WireDiameter, "2,5", 2.5, ""},
        {ImpedanceField::WireDiameter, " 0.8 ", 0.8, ""},
        {ImpedanceField::WireDiameter, "0", none, "de 0,05 à 100 mm"},
        {ImpedanceField::WireDiameter, "101", none, "de 0,05 à 100 mm"},
        {ImpedanceField::WireDiameter, "1e-15", none, "de 0,05 à 100 mm"},
        {ImpedanceField::WireDiameter, "0,05", 0.05, ""},
        {ImpedanceField::WireDiameter, "", none, "Écrivez une valeur, par exemple 2."},
        {ImpedanceField::WireDiameter, "deux", none, "Nombre illisible : écrivez par exemple 2."},
        {ImpedanceField::Height, "12", 12.0, ""},
        {ImpedanceField::Height, "-1", none, "plus de 0 à 10000 m"},
        {ImpedanceField::Height, "1e400", none, "Nombre illisible"},
        {ImpedanceField::LineImpedance, "", none, ""},
        {ImpedanceField::LineImpedance, "380", 380.0, ""},
        {ImpedanceField::LineImpedance, "9", none, "de 10 à 2000 Ω"},
        {ImpedanceField::LineLoss, "0", 0.0, ""},
        {ImpedanceField::LineLoss, "-0,1", none, "de 0 à 100 dB"},
        {ImpedanceField::XMax, "0", none, "plus grand que 0"},
        {ImpedanceField::SwrMax, "", none, ""},
        {ImpedanceField::SwrMax, "1", none, "plus grand que 1"},
        {ImpedanceField::SwrMax, "3", 3.0, ""},
        {ImpedanceField::LossMax, "1,5", 1.5, ""},
        {ImpedanceField::LossMax, "inf", none, "Nombre illisible"},
        {ImpedanceField::RMax, "5", none, "R max doit dépasser R min."},
        {ImpedanceField::RMin, "2000", none, "R max doit dépasser R min."},
        {ImpedanceField::RMin, "0", 0.0, ""},
    };
    // The starting values differ from the defaults so that a field left alone can be told from one
    // that was read. With equal values, a reader that did nothing would pass.
    ImpedanceOptions before;  // every value other than the defaults
    before.antenna = {3.0, 7.0, GroundPreset::Good};
    before.line = {LineKind::OpenWire, 999.0, 2.0};
    before.tuner = {20.0, 1000.0, 900.0, 7.0, 4.0};
    ImpedanceOptions defaults = before;
    // The defaults are read over a copy of the starting values, not over fresh options, so what
    // the texts do not cover, such as the ground and the kind of line, stays as it was.
    ReadImpedanceTexts(DefaultImpedanceTexts(), defaults);
    for (const Case& c : cases) {
        ImpedanceTexts texts = DefaultImpedanceTexts();
        texts[IndexOf(c.field)] = c.text;
        ImpedanceOptions options = before;
        const ImpedanceHints hints = ReadImpedanceTexts(texts, options);
        std::string shown;
        for (const std::string& hint : hints) {
            shown += hint;
        }
        // R min and R max are judged together. "5" typed for R max is a fair number, but it is
        // below the default R min of 10, so both fields keep their earlier 20 and 1000; taking one
        // new and one old value could make a pair that nobody typed.
        const bool pair = c.field == ImpedanceField::RMin || c.field == ImpedanceField::RMax;
        for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
            const auto field = static_cast<ImpedanceField>(i);
            // A fault stays with its field, or with its pair: the remaining fields must still take
            // the values typed in them, which the last branch checks against the defaults.
            const bool inFault = field == c.field ||
                                 (pair && *c.hint != '\0' &&
                                  (field == ImpedanceField::RMin || field == ImpedanceField::RMax));
            if (field == c.field && *c.hint == '\0') {
                EXPECT_EQ(ValueOf(options, field), c.value) << c.text;
            } else if (inFault) {
                EXPECT_EQ(ValueOf(options, field), ValueOf(before, field)) << c.text;
            } else {
                EXPECT_EQ(ValueOf(options, field), ValueOf(defaults, field)) << c.text << i;
            }
        }
        if (*c.hint == '\0') {
            EXPECT_EQ(shown, "") << c.text;
        } else {
            EXPECT_NE(shown.find(c.hint), std::string::npos) << c.text << ": " << shown;
        }
        // Chosen, not typed: left as they were.
        EXPECT_EQ(options.antenna.ground, GroundPreset::Good);
        EXPECT_EQ(options.line.kind, LineKind::OpenWire);
    }
}

TEST(ImpedanceRequest, MadeOfTheMainWindowTheCourbesOptionsAndTheTabs) {
    CourbesOptions courbes;
    // Each column then gives three frequencies, its two edges and its centre, in place of one.
    courbes.wholeBand = true;
    courbes.uncertainty = {0.05, 0.02};  // the wire's has no place in the full model
    courbes.extraKhz = {10120.0};
    ImpedanceOptions own = LosslessLine(450.0, Balun::FourToOne);
    own.antenna.height = 12.0;
    const FullModelRequest request = RequestOf(Inputs({k7100}, "20,5"), own, courbes);
    EXPECT_EQ(request.inputs.armLength, 10.0);
    EXPECT_EQ(request.inputs.maxLineLength, 20.5);
    EXPECT_EQ(request.lineFactorUncertainty, 0.02);
    // The second column comes from the extra frequency. With the whole band asked for, 10120 kHz
    // is replaced by the edges and centre of the band around it: 10100, 10125 and 10150 in the key
    // below.
    ASSERT_EQ(request.columns.size(), 2u);
    EXPECT_EQ(request.columns[0].name, "7000-7200");
    EXPECT_EQ(request.balun, Balun::FourToOne);
    EXPECT_EQ(request.antenna.height, 12.0);
    // The key holds what the antenna's solution depends on. Whatever changes the feed points must
    // be in it, or kept points would be used for another antenna; whatever does not must stay out,
    // or a change of tuner would run the engine again.
    const AntennaKey key = AntennaKeyOf(request);
    EXPECT_EQ(key.khz, (std::vector<double>{7000.0, 7100.0, 7200.0, 10100.0, 10125.0, 10150.0}));
    EXPECT_EQ(key.doublet.height, 12.0);
    // The line, the balun and the tuner are not the antenna's.
    FullModelRequest other = request;
    other.balun = Balun::OneToOne;
    other.line.impedance = 600.0;
    other.tuner.rMax = 800.0;
    EXPECT_EQ(AntennaKeyOf(other), key);

    EXPECT_EQ(FrequencyRoles(EvaluatedFrequencies(request.columns)),
              (std::vector<FrequencyRole>{FrequencyRole::LowerEdge, FrequencyRole::Centre,
                                          FrequencyRole::UpperEdge, FrequencyRole::LowerEdge,
                                          FrequencyRole::Centre, FrequencyRole::UpperEdge}));

    courbes.extraKhz = {5000.0};
    // Calls ImpedanceRequest directly because a refusal is expected. The error must be a sentence
    // to show as it stands, with a capital, a full stop and the frequency at fault.
    const ImpedanceRequestOrError outside = ImpedanceRequest(Inputs({k7100}), courbes, own);
    EXPECT_FALSE(outside.request.has_value());
    ASSERT_FALSE(outside.error.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(outside.error.front()))) << outside.error;
    EXPECT_EQ(outside.error.back(), '.');
    EXPECT_NE(outside.error.find("5000"), std::string::npos) << outside.error;
}

TEST(ImpedanceTexts, ImpedancesSwrsAndShortNumbersInFrench) {
    EXPECT_EQ(ImpedanceText(245.3, 120.54), "245,3 + j120,5");
    EXPECT_EQ(ImpedanceText(12.0, -1500.44), "12,0 − j1500,4");
    // The sign is chosen after rounding to one decimal: −0.01 rounds to 0.0 and is written with a
    // plus, so no negative zero is shown.
    EXPECT_EQ(ImpedanceText(1.0, -0.01), "1,0 + j0,0");
    EXPECT_EQ(SwrText(1.523), "1,52");
    // Decimals are dropped as the ratio grows, from two to one to none, which keeps about three
    // figures in view.
    EXPECT_EQ(SwrText(12.34), "12,3");
    EXPECT_EQ(SwrText(150.2), "150");
    EXPECT_EQ(SwrText(HUGE_VAL), "∞");
    EXPECT_EQ(ShortNumber(10.0), "10");
    EXPECT_EQ(ShortNumber(1.5), "1,5");
    EXPECT_EQ(ShortNumber(2121.32), "2121,32");
    // Zeros are trimmed after the decimal mark alone: 10.0 loses its decimal, but 1000 must keep
    // its three zeros.
    EXPECT_EQ(ShortNumber(1000.0), "1000");

    TunerLimits limits;
    limits.swrMax = 3.0;
    limits.lossMaxDb = 1.0;
    const struct {
        TunerPoint point;
        const char* shortfall;
    } cases[] = {
        {{100.0, 50.0, 2.0, 0.5}, ""},
        {{4.26, 0.0, 11.8, 0.1}, "R 4,3 Ω sous 10 Ω"},
        {{2400.0, 0.0, 48.0, 0.1}, "R 2400,0 Ω au-dessus de 1500 Ω"},
        {{100.0, -1800.2, 2.0, 0.1}, "|X| 1800,2 Ω au-dessus de 1500 Ω"},
        {{100.0, 0.0, 12.5, 0.1}, "ROS 12,5 au-dessus de 3"},
        {{100.0, 0.0, 2.0, 2.314}, "pertes 2,31 dB au-dessus de 1 dB"},
    };
    // The first limit missed is the one told, with the resistance ahead of the SWR. The point at
    // 4.26 Ω also has an SWR of 11.8 against a limit of 3, yet its text speaks of R alone. The
    // order of these checks is therefore part of what the user reads.
    for (const auto& c : cases) {
        EXPECT_EQ(Shortfall(c.point, limits), c.shortfall);
    }
}

// 50 Ω at the end of a lossless 450 Ω line: a quarter wave turns it into 450² / 50 =
// 4050 Ω, beyond the tuner, and the lengths that suit lie either side of it alike.
TEST(ImpedanceResult, SeriesFollowTheLineAndRangesStandEitherSideOfTheQuarterWave) {
    const FullModelRequest request = RequestOf(Inputs({k7100}), LosslessLine(450.0));
    const ImpedanceResult result = ComputeImpedance(request, Loads({{50.0, 0.0}}));
    ASSERT_TRUE(result.analysis) << result.error;
    const FullModelAnalysis& analysis = *result.analysis;
    EXPECT_EQ(result.titles, std::vector<std::string>{"7100 kHz"});
    // Samples are 0.1 m apart from 0, so 20 m of line is sample 200, the last of 201.
    EXPECT_EQ(result.maxLength, analysis.lengths[200]);
    ASSERT_EQ(result.drawing->magnitudes.size(), 1u);
    ASSERT_EQ(result.drawing->magnitudes[0].size(), analysis.sampleCount);
    for (std::size_t i = 0; i < analysis.sampleCount; ++i) {
        const Complex z = LosslessInput(450.0, 50.0, 7100.0, analysis.lengths[i]);
        // The tolerance is relative because the drawn values are floats and |Z| runs from 50 to
        // 4050 Ω here.
        EXPECT_NEAR(result.drawing->magnitudes[0][i], std::abs(z), std::abs(z) * 1e-6) << i;
        EXPECT_NEAR(result.drawing->swrs[0][i], StandingWaveRatio(z), StandingWaveRatio(z) * 1e-6);
    }
    EXPECT_NEAR(result.drawing->magnitudeSpan[0], 50.0, 0.1);
    // The peak gets a wider margin than the trough: length 0 is a sample and gives 50 Ω exactly,
    // while the quarter wave of about 9.71 m falls between samples 97 and 98.
    EXPECT_NEAR(result.drawing->magnitudeSpan[1], 4050.0, 5.0);

    ASSERT_EQ(analysis.ranges.size(), 2u);
    const double quarterWave = kSpeedOfLight * kLineFactor / 7.1e6 / 4.0;
    const double before = analysis.lengths[analysis.ranges[0].last];
    const double after = analysis.lengths[analysis.ranges[1].first];
    EXPECT_EQ(analysis.ranges[0].first, 0u);
    // The impedance is symmetrical about the quarter wave, so the gap between the two ranges is
    // centred on it. The ends of the ranges are samples, hence a margin of one step.
    EXPECT_NEAR((before + after) / 2.0, quarterWave, 0.1);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].start, "0,0");
    EXPECT_EQ(result.rows[1].end, "20,0");
    EXPECT_EQ(result.rows[0].weakestBand, "7100 kHz");
    // Exactly one of the two rows carries the recommendation, whichever it is: the assertion
    // leaves the choice open.
    EXPECT_TRUE(result.rows[0].recommended != result.rows[1].recommended);
    EXPECT_EQ(result.recommendation.rfind("Longueur conseillée : ", 0), 0u);
    EXPECT_NE(result.recommendation.find("fréquence la plus juste : 7100 kHz (marge "),
              std::string::npos);

    // On the 50 Ω chart, the load turns along the circle of |Γ| = 0.8 against the line's
    // 450 Ω, from 50 Ω at the chart's centre.
    EXPECT_NEAR(std::hypot(result.drawing->smithTraces[0].front().x,
                           result.drawing->smithTraces[0].front().y),
                0.0, 1e-12);
    for (const PlanePoint& point : result.drawing->smithTraces[0]) {
        const Complex z = ImpedanceAt(point);
        EXPECT_NEAR(std::abs((z - 450.0) / (z + 450.0)), 0.8, 1e-9);
    }
}

// At 28 MHz the samples, 0.1 m apart, turn Γ by 7°: the trace steps between them.
TEST(ImpedanceResult, SmithTracesAreRoundWhereTheSamplesAloneWouldBePolygons) {
    constexpr std::size_t k28500 = 11;
    const ImpedanceResult result = ComputeImpedance(
        RequestOf(Inputs({k28500}), LosslessLine(450.0)), Loads({{50.0, 0.0}}), {400, 1000});
    ASSERT_TRUE(result.analysis) << result.error;
    const Polyline& trace = result.drawing->smithTraces[0];
    double longest = 0.0;
    for (std::size_t i = 1; i < trace.size(); ++i) {
        longest =
            std::max(longest, std::hypot(trace[i].x - trace[i - 1].x, trace[i].y - trace[i - 1].y));
    }
    EXPECT_LT(longest, 0.04);
    // More points than samples shows that steps were added between them, and that the reduction to
    // cells did not take them away again.
    EXPECT_GT(trace.size(), result.analysis->sampleCount);
}

TEST(ImpedanceResult, TheReadoutAndTheCheckNameWhatEachFrequencyFallsShortOf) {
    // 7100 kHz as above; 14150 kHz matched to the line, which the tuner always takes.
    const FullModelRequest request = RequestOf(Inputs({k7100, k14150}), LosslessLine(450.0));
    // The loads go with the frequencies in order: 50 Ω for 7100 kHz, and 450 Ω, the line's own
    // impedance, for 14150 kHz.
    const ImpedanceResult result = ComputeImpedance(request, Loads({{50.0, 0.0}, {450.0, 0.0}}));
    ASSERT_TRUE(result.analysis) << result.error;
    const FullModelAnalysis& analysis = *result.analysis;
    const double quarterWave = kSpeedOfLight * kLineFactor / 7.1e6 / 4.0;
    // A quarter wave is 299792458 × 0.92 / 7.1 MHz / 4, about 9.712 m, so the nearest sample is
    // 97, at 9.7 m.
    const std::size_t sample = NearestImpedanceSample(analysis, quarterWave);
    EXPECT_EQ(analysis.lengths[sample], analysis.lengths[97]);

    const std::vector<PointRow> rows = PointRows(analysis, sample);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].frequency, "7100 kHz");
    // rfind with position 0 tests the beginning of the text. The resistance there is a little
    // under 4050 Ω, and stopping at "40" leaves the last figures free.
    EXPECT_EQ(rows[0].verdict.rfind("non : R 40", 0), 0u) << rows[0].verdict;
    EXPECT_NE(rows[0].verdict.find(" Ω au-dessus de 1500 Ω"), std::string::npos);
    EXPECT_EQ(rows[0].loss, "0,00");
    EXPECT_EQ(rows[1].frequency, "14150 kHz");
    EXPECT_EQ(rows[1].impedance, "450,0 + j0,0");
    // The SWR is against 50 Ω, not against the line: 450 / 50 = 9. It is still accepted because
    // these options set no SWR limit. The chart's point follows as 400 / 500 = 0.8.
    EXPECT_EQ(rows[1].swr, "9,00");
    EXPECT_EQ(rows[1].verdict, "oui");
    EXPECT_NEAR(rows[1].smith.x, 0.8, 1e-12);

    const std::string check = ImpedanceCheckText(analysis, sample);
    EXPECT_EQ(check.rfind("À 9,7 m, le coupleur accorde 14150 kHz ; il n'accorde pas 7100 kHz "
                          "(R 40",
                          0),
              0u)
        << check;
    // Both ways out are offered because a range that suits lies on each side of the quarter wave.
    EXPECT_NE(check.find("\ndéjà coupée à 9,7 m ? Rallonger de "), std::string::npos) << check;
    EXPECT_NE(check.find(" ou raccourcir de "), std::string::npos) << check;
    // At length 0 the tuner sees the loads themselves, 50 and 450 Ω, both within its limits.
    EXPECT_EQ(ImpedanceCheckText(analysis, 0)
                  .rfind("À 0,0 m, le coupleur accorde 7100 kHz, 14150 kHz.\n0,0 m convient", 0),
              0u);
    EXPECT_NE(ImpedanceCheckText(analysis, 0)
                  .find("convient à toutes les fréquences (plage de "
                        "0,0 m à "),
              std::string::npos);
}

TEST(ImpedanceResult, WithoutAFrequencyEveryLengthSuits) {
    const ImpedanceResult result =
        ComputeImpedance(RequestOf(Inputs({}), LosslessLine(450.0)), Loads({}));
    ASSERT_TRUE(result.analysis) << result.error;
    EXPECT_TRUE(result.drawing->magnitudes.empty());
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].weakestBand, "—");
    // With nothing to refuse a length, the whole line from 0 to 20 m is one range, and the advice
    // is its middle with half its width as the margin.
    EXPECT_EQ(result.recommendation, "Longueur conseillée : 10,0 m (± 10,0 m)");
    EXPECT_EQ(ImpedanceCheckText(*result.analysis, 30),
              "À 3,0 m : aucune fréquence choisie, toute longueur convient.");
    EXPECT_TRUE(PointRows(*result.analysis, 30).empty());
}

TEST(ImpedanceResult, ABalunQuartersWhatTheTunerSeesAndAMatchSitsAtTheCentre) {
    const MainInputs inputs = Inputs({k7100});
    const ImpedanceResult plain =
        ComputeImpedance(RequestOf(inputs, LosslessLine(450.0)), Loads({{50.0, 0.0}}));
    const ImpedanceResult quartered = ComputeImpedance(
        RequestOf(inputs, LosslessLine(450.0, Balun::FourToOne)), Loads({{50.0, 0.0}}));
    ASSERT_TRUE(plain.analysis && quartered.analysis);
    for (std::size_t i = 0; i < plain.drawing->magnitudes[0].size(); ++i) {
        // The balun divides the impedance by 4 after the line has transformed it, so the ratio is
        // the same at every length, peaks included.
        EXPECT_NEAR(quartered.drawing->magnitudes[0][i], plain.drawing->magnitudes[0][i] / 4.0f,
                    plain.drawing->magnitudes[0][i] * 1e-6f);
    }

    // 50 Ω through a 50 Ω line: the centre of the chart at every length, an SWR of 1.
    const ImpedanceResult matched =
        ComputeImpedance(RequestOf(inputs, LosslessLine(50.0)), Loads({{50.0, 0.0}}));
    ASSERT_TRUE(matched.analysis);
    for (const PlanePoint& point : matched.drawing->smithTraces[0]) {
        EXPECT_NEAR(std::hypot(point.x, point.y), 0.0, 1e-9);
    }
    // Rounding scatters the points about (0, 0), where several cells meet, so the trace may not
    // shrink to a single point.
    EXPECT_LE(matched.drawing->smithTraces[0].size(), 8u);  // the cells that meet at the centre
    EXPECT_NEAR(*std::max_element(matched.drawing->swrs[0].begin(), matched.drawing->swrs[0].end()),
                1.0f, 1e-5f);
}

TEST(ImpedanceResult, WhatALogarithmicAxisCannotHoldIsDrawnAtItsEdges) {
    // A pure reactance: no resistance anywhere, an infinite SWR, |Z| through 0.
    const ImpedanceResult result =
        ComputeImpedance(RequestOf(Inputs({k7100}), LosslessLine(450.0)), Loads({{0.0, 100.0}}));
    if (!result.analysis) {
        // nec2c never gives such a point; the core may refuse it as it refuses nec2c's.
        EXPECT_FALSE(result.error.empty());
        return;
    }
    for (const std::vector<float>* values :
         {&result.drawing->magnitudes[0], &result.drawing->swrs[0]}) {
        for (const float value : *values) {
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_GE(value, kDrawnFloor);
            EXPECT_LE(value, kDrawnCeiling);
        }
    }
    EXPECT_EQ(result.drawing->swrSpan[1], kDrawnCeiling);
    // A resistance of 0 is under the tuner's minimum at every length, so there is no range, and
    // the recommendation has to say so.
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.recommendation,
              "Aucune longueur ne permet au coupleur d'accorder toutes les fréquences.");
}

TEST(ImpedanceResult, TheCoresRefusalsBecomeFrenchSentences) {
    const FullModelRequest request = RequestOf(Inputs({k7100}), LosslessLine(450.0));
    // One frequency is asked for and no feed point given: the counts must agree, and the refusal
    // is returned as a sentence with no analysis beside it.
    const ImpedanceResult mismatched = ComputeImpedance(request, Loads({}));
    EXPECT_FALSE(mismatched.analysis);
    EXPECT_EQ(mismatched.error.back(), '.');
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(mismatched.error.front())));

    // The request itself is accepted at 20000 m; the length is refused when the impedance is
    // computed, in the same words as the simple calculation's fault.
    const FullModelRequest tooLong = RequestOf(Inputs({k7100}, "20000"), LosslessLine(450.0));
    EXPECT_EQ(ComputeImpedance(tooLong, Loads({{50.0, 0.0}})).error,
              FaultMessage(Fault::MaxLineLengthTooLarge));

    ImpedanceOptions wide = LosslessLine(450.0);
    wide.line.impedance = 5000.0;  // beyond what the fields let through
    const ImpedanceResult refused =
        ComputeImpedance(RequestOf(Inputs({k7100}), wide), Loads({{50.0, 0.0}}));
    EXPECT_EQ(refused.error, "L'impédance de la ligne doit être de 10 à 2000 Ω (5000 Ω).");
}

// The window's tab and the page say what the command line says of an arm too short for
// its wire, as a sentence, before any engine runs.
TEST(ImpedanceResult, AnArmTooShortForTheFewestSegmentsIsRefusedInASentence) {
    MainInputs inputs = Inputs({k7100});
    inputs.texts.armLength = "0.01";
    const ImpedanceRequestOrError made = ImpedanceRequest(inputs, {}, LosslessLine(450.0));
    // Either step may refuse, and the test accepts both as long as the sentence is the same. The
    // feed point is given by hand, so no engine is needed to reach the refusal.
    const std::string error =
        made.request ? ComputeImpedance(*made.request, Loads({{50.0, 0.0}})).error : made.error;
    // The figures follow from one rule. A 2 mm wire has a radius of 1 mm, so 21 segments of 10
    // radii take 210 mm, or two arms of 0.105 m. The other way round, two arms of 10 mm make 20
    // mm, whose 21st part is 0.952 mm: ten radii of a 0.19 mm wire.
    EXPECT_EQ(error,
              "Le bras de 0,01 m est trop court pour un fil de 2 mm : ses 21 segments au moins "
              "seraient plus courts que 10 rayons ; il faut un bras de 0,105 m au moins ou un fil "
              "de 0,19 mm au plus.");
}

// The Courbes options' spread of the line's factor, which the simple model's tabs take
// whole, keeps the tab's line within the factor's own span at both ends.
// 1450 Ω at the end of no line suits the box up to 1500 Ω; 5 % of it more does not.
TEST(ImpedanceResult, TheReadoutNamesTheConvergenceEstimateThatRefusesALength) {
    const FullModelRequest request = RequestOf(Inputs({k7100}), LosslessLine(450.0));
    std::vector<FeedPoint> points = Loads({{1450.0, 0.0}});
    // Sample 0 has no line, so the tuner sees the 1450 Ω load as it is, under its limit of 1500 Ω.
    EXPECT_EQ(PointRows(*ComputeImpedance(request, points).analysis, 0)[0].verdict, "oui");
    // 1450 × 1.05 = 1522.5 Ω, beyond the limit. The verdict gives the widened value and says that
    // it comes from the convergence estimate, since the plain 1450 Ω would seem to suit.
    points[0].convergencePct = 5.0;
    const ImpedanceResult result = ComputeImpedance(request, points);
    ASSERT_TRUE(result.analysis) << result.error;
    const std::string verdict = PointRows(*result.analysis, 0)[0].verdict;
    EXPECT_EQ(verdict.rfind("non : R 1522", 0), 0u) << verdict;
    EXPECT_TRUE(verdict.ends_with(" au-dessus de 1500 Ω dans l'écart de convergence de NEC-2"))
        << verdict;
}

TEST(ImpedanceResult, TheLinesSpreadKeepsItsFactorWithinItsSpan) {
    struct Case {
        const char* factor;
        double spread;
        const char* error;
    };
    // The last two cases stand right on the limits: 0.92 + 0.08 is 1 and 0.3 − 0.2 is 0.1. In
    // doubles that second difference comes out slightly under 0.1, so a bare comparison would
    // refuse a spread that the user may rightly type.
    const Case cases[] = {
        {"0,92", 0.5,
         "Le coefficient de vélocité de la ligne et son écart (0,92 ± 0,5 : de 0,42 à 1,42) "
         "doivent rester de 0,1 à 1 dans les modèles complet et mesuré."},
        {"0,92", 0.919,
         "Le coefficient de vélocité de la ligne et son écart (0,92 ± 0,919 : de 0,001 à 1,839) "
         "doivent rester de 0,1 à 1 dans les modèles complet et mesuré."},
        {"0,92", 0.08, ""},
        {"0,3", 0.2, ""},
    };
    for (const Case& c : cases) {
        MainInputs inputs = Inputs({k7100});
        inputs.texts.lineVelocityFactor = c.factor;
        CourbesOptions courbes;
        courbes.uncertainty = {0.0, c.spread};
        // RequestOf must succeed for all four cases: the spread is judged when the impedance is
        // computed, not when the request is made.
        const ImpedanceResult result =
            ComputeImpedance(RequestOf(inputs, LosslessLine(450.0), courbes), Loads({{50.0, 0.0}}));
        EXPECT_EQ(result.error, c.error) << c.factor << " ± " << c.spread;
        EXPECT_EQ(result.analysis != nullptr, *c.error == '\0');
    }
}

// 40 m of a line losing 20 dB per 100 m: the length recommended, 20 m, loses more than
// 3 dB, which the recommendation tells on a line of its own; a lossless line never does.
TEST(ImpedanceResult, ARecommendedLengthLosingMoreThan3DbCarriesAWarning) {
    ImpedanceOptions lossy = LosslessLine(450.0);
    lossy.line.lossAt10Mhz = 20.0;
    // The load equals the line's impedance, so the lengths suit and the advice falls in the middle
    // of the 40 m. There the line would lose 4 dB at 10 MHz, and at 7.1 MHz somewhat less but
    // still over 3.
    const ImpedanceResult warned =
        ComputeImpedance(RequestOf(Inputs({k7100}, "40"), lossy), Loads({{450.0, 0.0}}));
    ASSERT_TRUE(warned.analysis) << warned.error;
    const std::size_t line =
        warned.recommendation.find("\nAttention : à cette longueur, la ligne perd ");
    ASSERT_NE(line, std::string::npos) << warned.recommendation;
    EXPECT_TRUE(warned.recommendation.ends_with(
        " dB sur 7100 kHz, plus de 3 dB : plus de la moitié de la puissance."))
        << warned.recommendation;
    const ImpedanceResult lossless =
        ComputeImpedance(RequestOf(Inputs({k7100}), LosslessLine(450.0)), Loads({{450.0, 0.0}}));
    EXPECT_EQ(lossless.recommendation.find("Attention"), std::string::npos);
}

TEST(ImpedanceResult, TheLongestLineIsDrawnWithinTheChartsPixels) {
    const FullModelRequest request =
        RequestOf(Inputs({k7100, k14150}, "10000"), ImpedanceOptions{});
    const ImpedanceResult result =
        ComputeImpedance(request, Loads({{60.0, -400.0}, {2500.0, 1200.0}}), {400, 500});
    ASSERT_TRUE(result.analysis) << result.error;
    const FullModelAnalysis& analysis = *result.analysis;
    // 10000 m at 0.1 m is 100000 steps, and so 100001 samples with the one at length 0.
    ASSERT_EQ(analysis.sampleCount, 100001u);
    std::size_t smithPoints = 0;
    for (const Polyline& trace : result.drawing->smithTraces) {
        smithPoints += trace.size();
    }
    EXPECT_LE(smithPoints, kSmithPointBudget);
    // A floor beside the ceiling: the traces must be thinned to fit the budget, but not down to a
    // few coarse strokes.
    EXPECT_GT(smithPoints, 1000u);

    const std::vector<float>& values = result.drawing->magnitudes[1];
    const std::vector<SeriesPoint> whole =
        ReduceDrawnSeries(analysis, values, 0.0, result.maxLength, 500);
    // Two points for each of the 500 buckets, its lowest and its highest, and one more at either
    // end: 1002 at most.
    EXPECT_LE(whole.size(), 1002u);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const auto [drawnLowest, drawnHighest] =
        std::minmax_element(whole.begin(), whole.end(),
                            [](const auto& a, const auto& b) { return a.factor < b.factor; });
    // Thinning must not flatten a peak, so the extremes have to survive exactly. The comparison
    // can be exact because every float converts to a double without change.
    EXPECT_EQ(drawnLowest->factor, double(*lowest));
    EXPECT_EQ(drawnHighest->factor, double(*highest));
    // Made beforehand for the whole line, as the chart first shows it.
    EXPECT_EQ(result.drawing->wholeLineBuckets, 500u);
    ASSERT_EQ(result.drawing->wholeMagnitudes[1].size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(result.drawing->wholeMagnitudes[1][i].length, whole[i].length);
        EXPECT_EQ(result.drawing->wholeMagnitudes[1][i].factor, whole[i].factor);
    }
    const std::vector<SeriesPoint> zoomed =
        ReduceDrawnSeries(analysis, values, 100.05, 100.95, 500);
    // The samples inside are 100.1 to 100.9 m, nine of them; those at 100.0 and 101.0 m are added
    // so that the curve runs to both edges of the view. Index 1 is therefore 100.1 m, sample 1001.
    ASSERT_EQ(zoomed.size(), 11u);  // every sample, and one beyond each end
    EXPECT_EQ(zoomed[1].factor, double(values[1001]));
}

}  // namespace
}  // namespace levy::present
