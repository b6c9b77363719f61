// SPDX-License-Identifier: GPL-3.0-or-later
// The T network against its identities, a dense sweep of its parts, and worked loads; loads
// that neither network can take.
#include "tuner/t_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "tuner/l_network.h"

namespace levy::test {
namespace {

constexpr double kMatchTolerance = 1e-6;  // Ω, of the input against 50 Ω

TNetwork Lossless(TNetwork network = {}) {
    network.coilQ = kUnlimitedQ;
    network.capacitorQ = kUnlimitedQ;
    return network;
}

// The setting is within the ranges, gives 50 Ω put back into the network, and loses what
// was reported.
void ExpectSettingHolds(const TNetwork& network, double mhz, Impedance load, const TMatch& match) {
    const TSetting& s = match.setting;
    EXPECT_TRUE(network.c1Pf.Holds(s.c1Pf)) << s.c1Pf;
    EXPECT_TRUE(network.c2Pf.Holds(s.c2Pf)) << s.c2Pf;
    EXPECT_TRUE(network.lUh.Holds(s.lUh)) << s.lUh;
    const Impedance input = TInputImpedance(network, mhz, s, load);
    EXPECT_NEAR(input.real(), 50.0, kMatchTolerance) << load;
    EXPECT_NEAR(input.imag(), 0.0, kMatchTolerance) << load;
    EXPECT_NEAR(TLossDb(network, mhz, s, load), match.lossDb, 1e-9) << load;
}

TEST(TNetwork, MatchedLoadNeedsNoReactanceAndLosslessPartsLoseNothing) {
    // With C unlimited upwards, the 50 Ω load is matched by C1 = C2 → ∞ and no coil, where
    // the parts' losses vanish: the least-loss setting tends there.
    TNetwork wide;
    wide.c1Pf = {10.0, 1e9};
    wide.c2Pf = {10.0, 1e9};
    wide.lUh = {0.1, 1e6};
    for (const double mhz : {1.85, 7.1, 28.5}) {
        const std::optional<TMatch> match = MatchT(wide, mhz, 50.0);
        ASSERT_TRUE(match);
        ExpectSettingHolds(wide, mhz, 50.0, *match);
        const double omega = AngularFrequency(mhz);
        EXPECT_LT(1.0 / (omega * match->setting.c1Pf * 1e-12), 1.0);
        EXPECT_LT(1.0 / (omega * match->setting.c2Pf * 1e-12), 1.0);
        EXPECT_GT(omega * match->setting.lUh * 1e-6, 1e3);
        EXPECT_LT(match->lossDb, 1e-3);
    }
    for (const Impedance load :
         {Impedance(12.0, -300.0), Impedance(800.0, 900.0), Impedance(50.0)}) {
        const std::optional<TMatch> match = MatchT(Lossless(), 7.1, load);
        ASSERT_TRUE(match) << load;
        EXPECT_NEAR(match->lossDb, 0.0, 1e-12) << load;
        ExpectSettingHolds(Lossless(), 7.1, load, *match);
    }
}

// A 50 Ω load with both C unlimited: X1 = X2 = x and X_L = (2500 + x²) / (2x), whose least
// is 50 Ω at x = 50 Ω. The coil's largest value and C's largest value are limits exactly.
TEST(TNetwork, LoadJustInsideAPartsLimitIsMatchedAndJustBeyondIsNot) {
    const double mhz = 7.1;
    const double omega = AngularFrequency(mhz);
    struct Case {
        const char* name;
        double scale;
        bool matched;
    };
    for (const Case& c :
         {Case{"coil inside", 1.0 + 1e-6, true}, Case{"coil beyond", 1.0 - 1e-6, false}}) {
        TNetwork network = Lossless();
        network.c1Pf = {1.0, 1e6};
        network.c2Pf = {1.0, 1e6};
        network.lUh = {0.01, 50.0 / omega * 1e6 * c.scale};
        EXPECT_EQ(MatchT(network, mhz, 50.0).has_value(), c.matched) << c.name;
    }
    // x = 200 Ω needs X_L = 106.25 Ω: with the coil up to that, C's largest value decides.
    for (const Case& c :
         {Case{"C inside", 1.0 + 1e-4, true}, Case{"C beyond", 1.0 - 1e-4, false}}) {
        TNetwork network = Lossless();
        const double cMax = 1.0 / (omega * 200.0) * 1e12 * c.scale;
        network.c1Pf = {1.0, cMax};
        network.c2Pf = {1.0, cMax};
        network.lUh = {0.01, 106.25 / omega * 1e6};
        const std::optional<TMatch> match = MatchT(network, mhz, 50.0);
        EXPECT_EQ(match.has_value(), c.matched) << c.name;
        if (match) {
            ExpectSettingHolds(network, mhz, 50.0, *match);
        }
    }
}

// A load that takes no power, or that is not a number, is matched by neither network.
TEST(Networks, LoadsThatTakeNoPowerAreNotMatched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Impedance load : {Impedance(0.0, 0.0), Impedance(0.0, 300.0), Impedance(-5.0, 3.0),
                                 Impedance(nan, 1.0), Impedance(50.0, inf), Impedance(inf, 0.0)}) {
        EXPECT_FALSE(MatchT(TNetwork{}, 7.1, load)) << load;
        EXPECT_FALSE(MatchL(LNetwork{}, 7.1, load)) << load;
    }
}

// The least loss with the default parts (20–250 pF, 0.2–25 µH, Q 100 and 1000), from
// tools/tuner_reference.py: a brute force on the network itself, independent of this code.
TEST(TNetwork, WorkedLoadsLoseWhatTheReferenceFound) {
    struct Worked {
        double mhz;
        Impedance load;
        std::optional<double> lossDb;
    };
    const Worked worked[] = {
        {3.65, {697.2, 1105.5}, 0.1726},        {7.1, {84.2, 451.3}, 0.0507},
        {14.15, {55.8, 5.6}, 0.0819},           {1.85, {12.0, -150.0}, std::nullopt},
        {28.5, {1500.0, -900.0}, std::nullopt}, {7.1, {5.0, 30.0}, 0.7212},
    };
    for (const Worked& w : worked) {
        const std::optional<TMatch> match = MatchT(TNetwork{}, w.mhz, w.load);
        ASSERT_EQ(match.has_value(), w.lossDb.has_value()) << w.load << " at " << w.mhz;
        if (match) {
            EXPECT_NEAR(match->lossDb, *w.lossDb, 0.001) << w.load << " at " << w.mhz;
            ExpectSettingHolds(TNetwork{}, w.mhz, w.load, *match);
        }
    }
}

// The dense sweep: for each C2 of a fine grid, every coil value where the input's
// resistance crosses 50 Ω with C1 cancelling the reactance, found on the network itself
// rather than through the quadratic; the least loss, refined around the best C2.
struct SweepBest {
    bool matched = false;
    double lossDb = 0.0;
};

double InputResistanceAboveFifty(const TNetwork& network, double mhz, double c2, double l,
                                 Impedance load, double& c1) {
    TSetting setting{1e30, l, c2};
    const Impedance node = TInputImpedance(network, mhz, setting, load);
    const double x1 = node.imag();
    c1 = x1 > 0.0 ? 1.0 / (AngularFrequency(mhz) * x1) * 1e12 : -1.0;
    setting.c1Pf = c1;
    return c1 > 0.0 ? TInputImpedance(network, mhz, setting, load).real() - 50.0 : -1e30;
}

void SweepCoil(const TNetwork& network, double mhz, double c2, Impedance load, int steps,
               SweepBest& best) {
    const double low = std::log(network.lUh.min);
    const double high = std::log(network.lUh.max);
    double c1 = 0.0;
    double previousL = network.lUh.min;
    double previous = InputResistanceAboveFifty(network, mhz, c2, previousL, load, c1);
    for (int i = 1; i <= steps; ++i) {
        const double l = std::exp(low + (high - low) * i / steps);
        const double value = InputResistanceAboveFifty(network, mhz, c2, l, load, c1);
        if ((previous < 0.0) != (value < 0.0) && previous > -1e29 && value > -1e29) {
            double a = previousL;
            double b = l;
            for (int k = 0; k < 60; ++k) {
                const double m = 0.5 * (a + b);
                const double at = InputResistanceAboveFifty(network, mhz, c2, m, load, c1);
                ((at < 0.0) == (previous < 0.0) ? a : b) = m;
            }
            InputResistanceAboveFifty(network, mhz, c2, a, load, c1);
            if (network.c1Pf.Holds(c1)) {
                const double loss = TLossDb(network, mhz, {c1, a, c2}, load);
                if (!best.matched || loss < best.lossDb) {
                    best = {true, loss};
                }
            }
        }
        previous = value;
        previousL = l;
    }
}

// A coarse pass over C2, then a fine one on either side of its best C2.
SweepBest DenseSweep(const TNetwork& network, double mhz, Impedance load) {
    SweepBest best;
    const double low = std::log(network.c2Pf.min);
    const double high = std::log(network.c2Pf.max);
    constexpr int kSteps = 300;
    const double step = (high - low) / kSteps;
    int bestStep = -1;
    for (int i = 0; i <= kSteps; ++i) {
        const double before = best.lossDb;
        const bool had = best.matched;
        SweepCoil(network, mhz, std::exp(low + step * i), load, 200, best);
        if (best.matched && (!had || best.lossDb < before)) {
            bestStep = i;
        }
    }
    if (bestStep >= 0) {
        for (int k = -50; k <= 50; ++k) {
            const double logC2 = std::clamp(low + step * (bestStep + k / 50.0), low, high);
            SweepCoil(network, mhz, std::exp(logC2), load, 200, best);
        }
    }
    return best;
}

TEST(TNetwork, SearchIsWithinAHundredthOfADecibelOfADenseSweep) {
    std::mt19937 random(27);
    std::uniform_real_distribution<double> logR(std::log(2.0), std::log(3000.0));
    std::uniform_real_distribution<double> reactance(-2500.0, 2500.0);
    const double bands[] = {1.85, 3.65, 7.1, 14.2, 21.2, 28.5};
    const TNetwork network;
    int compared = 0;
    int matched = 0;
    double worst = 0.0;
    for (int i = 0; i < 300; ++i) {
        const double mhz = bands[i % 6];
        const Impedance load(std::exp(logR(random)), reactance(random));
        const std::optional<TMatch> match = MatchT(network, mhz, load);
        const SweepBest sweep = DenseSweep(network, mhz, load);
        if (match) {
            ExpectSettingHolds(network, mhz, load, *match);
            ++matched;
        }
        // The sweep cannot find more than the search; what it finds, the search finds.
        if (sweep.matched) {
            ASSERT_TRUE(match) << load << " at " << mhz;
            EXPECT_LE(match->lossDb, sweep.lossDb + 1e-6) << load << " at " << mhz;
            EXPECT_NEAR(match->lossDb, sweep.lossDb, 0.01) << load << " at " << mhz;
            worst = std::max(worst, sweep.lossDb - match->lossDb);
            ++compared;
        }
    }
    std::printf("%d loads matched, %d by the sweep too; worst gap %.5f dB\n", matched, compared,
                worst);
    EXPECT_GT(compared, 150);
    EXPECT_GE(matched, compared);
}

}  // namespace
}  // namespace levy::test
