// SPDX-License-Identifier: GPL-3.0-or-later
// The line against identities that need no table: a lossless quarter wave inverts, a half
// wave repeats, a matched load sees Z0 and loses the matched loss, mismatch costs more.
#include "feedline/line_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "feedline/tuner.h"

namespace levy::test {
namespace {

constexpr double kFactor = 0.92;

double Wavelength(double mhz) {
    return kFactor * kSpeedOfLight / (mhz * 1e6);
}

void ExpectNearImpedance(Impedance actual, Impedance expected, double relative) {
    EXPECT_NEAR(actual.real(), expected.real(), std::abs(expected) * relative) << actual;
    EXPECT_NEAR(actual.imag(), expected.imag(), std::abs(expected) * relative) << actual;
}

TEST(LineModel, LosslessQuarterWaveInvertsAndHalfWaveRepeats) {
    const LineConstants lossless = ConstantsOf(LineKind::Ladder, 450.0, 0.0);
    for (const double mhz : {1.84, 7.1, 29.2}) {
        const LineAtFrequency line = LineAt(lossless, kFactor, mhz);
        ExpectNearImpedance(line.characteristic, 450.0, 1e-15);
        EXPECT_EQ(line.propagation.real(), 0.0);
        for (const Impedance load :
             {Impedance(73.0, 42.0), Impedance(5000.0, -800.0), Impedance(12.0, -1100.0)}) {
            const double quarter = Wavelength(mhz) / 4.0;
            ExpectNearImpedance(InputImpedance(line, load, quarter), 450.0 * 450.0 / load, 1e-9);
            ExpectNearImpedance(InputImpedance(line, load, 2.0 * quarter), load, 1e-9);
            ExpectNearImpedance(InputImpedance(line, load, 7.0 * 2.0 * quarter), load, 1e-9);
            EXPECT_NEAR(LineLossDb(line, load, 3.0 * quarter), 0.0, 1e-12);
        }
    }
}

// The RLGC line's own α is the preset's curve to within its second-order terms.
TEST(LineModel, MatchedLoadSeesZ0AndLosesThePresetsMatchedLoss) {
    for (const LinePreset& preset : LinePresets()) {
        for (const double mhz : {1.84, 10.0, 29.7}) {
            const LineAtFrequency line = LineAt(ConstantsOf(preset.kind), kFactor, mhz);
            EXPECT_NEAR(std::abs(line.characteristic), preset.impedance, preset.impedance * 1e-3);
            const Impedance matched = line.characteristic;
            ExpectNearImpedance(InputImpedance(line, matched, 37.3), matched, 1e-12);
            const double expected = preset.loss.TotalDb(mhz);
            EXPECT_NEAR(LineLossDb(line, matched, 100.0), expected, expected * 1e-3)
                << preset.key << " at " << mhz << " MHz";
        }
    }
}

TEST(LineModel, CustomLossAndImpedanceReplaceThePresets) {
    const LineConstants constants = ConstantsOf(LineKind::OpenWire, 520.0, 0.5);
    EXPECT_EQ(constants.impedance, 520.0);
    EXPECT_NEAR(constants.loss.TotalDb(kCustomLossMhz), 0.5, 1e-15);
    // The preset's shape: the same ratio between two frequencies.
    const MatchedLoss preset = PresetOf(LineKind::OpenWire).loss;
    EXPECT_NEAR(constants.loss.TotalDb(30.0) / constants.loss.TotalDb(3.0),
                preset.TotalDb(30.0) / preset.TotalDb(3.0), 1e-12);
    EXPECT_EQ(ConstantsOf(LineKind::TwinLead, std::nullopt, 0.0).loss, MatchedLoss{});
}

// A load further from Z0 costs more, above and below Z0 alike, over whole half waves; on a
// shorter line it depends on where the current maxima fall, and may even cost less.
TEST(LineModel, LossGrowsWithTheStandingWaveRatio) {
    for (const LinePreset& preset : LinePresets()) {
        const LineAtFrequency line = LineAt(ConstantsOf(preset.kind), kFactor, 14.15);
        const double half = Wavelength(14.15) / 2.0;
        for (const double length : {half, 3.0 * half, 11.0 * half}) {
            for (const bool above : {true, false}) {
                double previous = LineLossDb(line, preset.impedance, length);
                for (const double ratio : {1.5, 3.0, 10.0, 30.0, 100.0}) {
                    const double load = above ? preset.impedance * ratio : preset.impedance / ratio;
                    const double loss = LineLossDb(line, load, length);
                    EXPECT_GT(loss, previous) << preset.key << " " << length << " m, SWR " << ratio;
                    previous = loss;
                }
            }
        }
    }
}

// The loss stays a finite number where e^{γl} alone would overflow: the attenuation, and
// what the mismatch at the load adds to it.
TEST(LineModel, LongLossyLineLosesItsAttenuationWithoutOverflow) {
    const LineAtFrequency line =
        LineAt(ConstantsOf(LineKind::TwinLead, 300.0, 100.0), kFactor, 30.0);
    const double attenuation = 20.0 * line.propagation.real() * 10000.0 / std::numbers::ln10;
    const double loss = LineLossDb(line, Impedance(5000.0, 2000.0), 10000.0);
    EXPECT_GT(attenuation, 10000.0);
    EXPECT_TRUE(std::isfinite(loss));
    EXPECT_GE(loss, attenuation);
    EXPECT_LE(loss, attenuation + 10.0);
}

TEST(Tuner, BalunStandingWaveRatioAndLimits) {
    const LineAtFrequency line = LineAt(ConstantsOf(LineKind::Ladder, 400.0, 0.0), kFactor, 7.1);
    const double half = Wavelength(7.1) / 2.0;
    const TunerPoint one = PointAtTuner(line, Impedance(800.0, 400.0), half, Balun::OneToOne);
    const TunerPoint four = PointAtTuner(line, Impedance(800.0, 400.0), half, Balun::FourToOne);
    EXPECT_NEAR(four.resistance, one.resistance / 4.0, 1e-9);
    EXPECT_NEAR(four.reactance, one.reactance / 4.0, 1e-9);
    EXPECT_NEAR(StandingWaveRatio(50.0), 1.0, 1e-15);
    EXPECT_NEAR(StandingWaveRatio(100.0), 2.0, 1e-15);
    EXPECT_NEAR(StandingWaveRatio(25.0), 2.0, 1e-15);
    EXPECT_NEAR(StandingWaveRatio(Impedance(50.0, 50.0)), 2.618033988749895, 1e-12);
    EXPECT_EQ(StandingWaveRatio(Impedance(0.0, 30.0)), INFINITY);
}

struct LimitCase {
    TunerPoint point;
    TunerLimits limits;
    bool suits;
    double margin;
};

TEST(Tuner, SuitsExactlyWhenTheMarginReachesOne) {
    TunerLimits automatic;
    automatic.swrMax = 3.0;
    TunerLimits lossy;
    lossy.lossMaxDb = 1.0;
    const LimitCase cases[] = {
        {{100.0, 50.0, 2.3, 0.2}, {}, true, 10.0},
        {{10.0, 0.0, 5.0, 0.2}, {}, true, 1.0},  // on the bound: suits
        {{9.0, 0.0, 5.6, 0.2}, {}, false, 0.9},
        {{1400.0, 0.0, 28.0, 0.2}, {}, true, 1500.0 / 1400.0},
        {{200.0, -1600.0, 300.0, 0.2}, {}, false, 1500.0 / 1600.0},
        {{100.0, 50.0, 2.6, 0.2}, automatic, true, 3.0 / 2.6},
        {{100.0, 50.0, 4.0, 0.2}, automatic, false, 0.75},
        {{100.0, 50.0, 4.0, 2.0}, lossy, false, 0.5},
        {{100.0, 0.0, 2.0, 0.0}, lossy, true, 10.0},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(Suits(c.point, c.limits), c.suits) << c.point.resistance;
        EXPECT_NEAR(Margin(c.point, c.limits), c.margin, 1e-12) << c.point.resistance;
    }
}

}  // namespace
}  // namespace levy::test
