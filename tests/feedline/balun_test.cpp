// SPDX-License-Identifier: GPL-3.0-or-later
// A real balun's shunt: today's ideal balun at an infinite inductance, the loss its Q gives,
// and the sweep's fast paths through it agreeing with the exact point.
#include "feedline/tuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "feedline/line_sweep.h"

namespace levy::test {
namespace {

const LineAtFrequency kLadder = LineAt(ConstantsOf(LineKind::Ladder), 0.92, 3.65);

// As the inductance grows the point tends to the ideal balun's, and the loss to 0.
TEST(Balun, ARealBalunTendsToTheIdealOneAsItsInductanceGrows) {
    for (const Balun ratio : {Balun::OneToOne, Balun::FourToOne}) {
        for (const double length : {3.0, 12.3, 27.45}) {
            const Impedance load(2900.0, -1735.0);
            const TunerPoint ideal = PointAtTuner(kLadder, load, length, ratio);
            double previous = std::numeric_limits<double>::infinity();
            for (const double uh : {1e2, 1e4, 1e6, 1e9, 1e12}) {
                const Impedance core = CoreAdmittance({uh, 1.5}, 3.65);
                const TunerPoint real = PointAtTuner(kLadder, load, length, ratio, core);
                const double error = std::abs(Impedance(real.resistance, real.reactance) -
                                              Impedance(ideal.resistance, ideal.reactance));
                EXPECT_LT(error, previous) << uh;
                EXPECT_GE(real.balunLossDb, 0.0);
                EXPECT_EQ(real.lossDb, ideal.lossDb);
                previous = error;
            }
            const TunerPoint far =
                PointAtTuner(kLadder, load, length, ratio, CoreAdmittance({1e12, 1.5}, 3.65));
            EXPECT_NEAR(far.resistance, ideal.resistance, 1e-6 * std::fabs(ideal.resistance));
            EXPECT_NEAR(far.reactance, ideal.reactance, 1e-6 * std::fabs(ideal.reactance) + 1e-9);
            EXPECT_LT(far.balunLossDb, 1e-6);
        }
    }
    // An infinite inductance is the ideal balun itself, to the bit.
    EXPECT_EQ(CoreAdmittance({}, 7.1), Impedance(0.0));
    EXPECT_TRUE(BalunCore{}.IsIdeal());
}

// Across a resistive 2000 Ω line input, a shunt of R + jX takes G = R / (R² + X²) beside the
// line's 1/2000: the loss is 10·log10(1 + 2000 G); without resistance there is none, though
// the impedance moves. The 4:1 voltage balun loses more where the line is high.
TEST(Balun, TheShuntTakesItsShareOfThePower) {
    const double mhz = 3.65;
    const double x = 2.0 * std::numbers::pi * mhz * 200.0;  // 200 µH
    const double r = x / 1.5;
    const double g = r / (r * r + x * x);
    const ThroughBalun through =
        ThroughCore(2000.0, Balun::FourToOne, CoreAdmittance({200.0, 1.5}, mhz));
    EXPECT_NEAR(through.lossDb, 10.0 * std::log10(1.0 + 2000.0 * g), 1e-12);
    const Impedance secondary = 1.0 / (1.0 / 2000.0 + 1.0 / Impedance(r, x));
    EXPECT_NEAR(std::abs(through.atTuner - secondary / 4.0), 0.0, 1e-9);
    const ThroughBalun lossless =
        ThroughCore(2000.0, Balun::FourToOne,
                    CoreAdmittance({200.0, std::numeric_limits<double>::infinity()}, mhz));
    EXPECT_NEAR(lossless.lossDb, 0.0, 1e-12);
    EXPECT_GT(std::fabs(lossless.atTuner.imag()), 10.0);
    const BalunPreset* voltage = FindBalunPreset("tension-4-1");
    const BalunPreset* current = FindBalunPreset("courant-1-1");
    ASSERT_NE(voltage, nullptr);
    ASSERT_NE(current, nullptr);
    for (const double high : {600.0, 2000.0, 5000.0}) {
        const double lost = BalunLossDb(high, CoreAdmittance(voltage->core, mhz));
        const double passed = BalunLossDb(high, CoreAdmittance(current->core, mhz));
        EXPECT_GT(lost, 5.0 * passed) << high;
        EXPECT_LT(passed, 0.25) << high;
    }
    EXPECT_GT(BalunLossDb(5000.0, CoreAdmittance(voltage->core, mhz)), 1.5);
}

// The sweep's points, impedances and verdicts through the shunt are the exact point's.
TEST(Balun, TheSweepThroughARealBalunIsTheExactPoint) {
    std::vector<double> lengths;
    for (int i = 0; i <= 600; ++i) {
        lengths.push_back(0.1 * i);
    }
    const Impedance core = CoreAdmittance({200.0, 1.5}, 3.65);
    const LineSweep sweep(kLadder, {2900.0, -1735.0}, Balun::FourToOne, core);
    std::vector<TunerPoint> points(lengths.size());
    sweep.PointsAlong(lengths, points);
    std::vector<Impedance> impedances(lengths.size());
    std::vector<double> factors(lengths.size());
    sweep.ImpedancesAlong(lengths, impedances, factors);
    TunerLimits limits;
    limits.lossMaxDb = 1.2;
    limits.rMax = 400.0;
    std::vector<unsigned char> suits(lengths.size(), 1);
    EXPECT_TRUE(sweep.ClearUnsuitable(lengths, limits, suits));
    int suitable = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const TunerPoint exact = sweep.At(lengths[i]);
        const Impedance z(exact.resistance, exact.reactance);
        EXPECT_LT(std::abs(Impedance(points[i].resistance, points[i].reactance) - z),
                  1e-6 * std::abs(z));
        EXPECT_NEAR(points[i].balunLossDb, exact.balunLossDb, 1e-9);
        EXPECT_LT(std::abs(impedances[i] - z), 1e-6 * std::abs(z));
        EXPECT_NEAR(10.0 * std::log10(factors[i]), exact.LossBeforeTunerDb(), 1e-6);
        if (std::fabs(Margin(exact, limits) - 1.0) > 1e-6) {
            EXPECT_EQ(suits[i] != 0, Suits(exact, limits)) << lengths[i];
        }
        suitable += suits[i];
    }
    EXPECT_GT(suitable, 0);
    EXPECT_LT(suitable, 600);
}

}  // namespace
}  // namespace levy::test
