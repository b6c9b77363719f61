// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep along every examined length says what the exact point at each length says.
#include "feedline/line_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace levy::test {
namespace {

// The examined lengths: the running sum of 0.1 m steps.
std::vector<double> RunningLengths(std::size_t count) {
    std::vector<double> lengths;
    double length = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        lengths.push_back(length);
        length += 0.1;
    }
    return lengths;
}

struct SweepCase {
    LineKind kind;
    double mhz;
    Impedance load;
    Balun balun;
    TunerLimits limits;
};

std::vector<SweepCase> Cases() {
    TunerLimits automatic;
    automatic.swrMax = 10.0;
    TunerLimits lossy;
    lossy.rMin = 1.0;
    lossy.lossMaxDb = 2.0;
    TunerLimits both = automatic;
    both.lossMaxDb = 1.5;
    return {
        {LineKind::Ladder, 7.1, {5299.5, -817.8}, Balun::OneToOne, {}},
        {LineKind::Ladder, 10.1, {116.0, -450.6}, Balun::FourToOne, automatic},
        {LineKind::TwinLead, 1.81, {8.8, -1100.9}, Balun::OneToOne, lossy},
        {LineKind::OpenWire, 28.85, {1422.7, 1248.5}, Balun::FourToOne, both},
    };
}

TEST(LineSweep, ClearsExactlyTheLengthsWhosePointDoesNotSuit) {
    const std::vector<double> lengths = RunningLengths(3001);
    for (const SweepCase& c : Cases()) {
        const LineSweep sweep(LineAt(ConstantsOf(c.kind), 0.92, c.mhz), c.load, c.balun);
        std::vector<unsigned char> suits(lengths.size(), 1);
        sweep.ClearUnsuitable(lengths, c.limits, suits);
        std::size_t suitable = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const TunerPoint point = sweep.At(lengths[i]);
            if (std::fabs(Margin(point, c.limits) - 1.0) < 1e-9) {
                continue;  // on a bound, where rounding may go either way
            }
            EXPECT_EQ(suits[i] != 0, Suits(point, c.limits)) << c.mhz << " MHz, " << lengths[i];
            suitable += suits[i];
        }
        EXPECT_GT(suitable, 0u) << c.mhz;
        EXPECT_LT(suitable, lengths.size()) << c.mhz;
    }
}

TEST(LineSweep, LeavesAlreadyClearedLengthsCleared) {
    const std::vector<double> lengths = RunningLengths(200);
    const SweepCase c = Cases().front();
    const LineSweep sweep(LineAt(ConstantsOf(c.kind), 0.92, c.mhz), c.load, c.balun);
    std::vector<unsigned char> suits(lengths.size(), 0);
    sweep.ClearUnsuitable(lengths, TunerLimits{0.0, 1e9, 1e9, {}, {}}, suits);
    EXPECT_EQ(std::count(suits.begin(), suits.end(), 1), 0);
}

TEST(LineSweep, PointsAlongTheLineAreTheExactPoints) {
    const std::vector<double> lengths = RunningLengths(1000);
    for (const SweepCase& c : Cases()) {
        const LineSweep sweep(LineAt(ConstantsOf(c.kind), 0.92, c.mhz), c.load, c.balun);
        std::vector<TunerPoint> points(lengths.size());
        sweep.PointsAlong(lengths, points);
        for (std::size_t i = 0; i < lengths.size(); i += 7) {
            const TunerPoint exact = sweep.At(lengths[i]);
            const double size = std::hypot(exact.resistance, exact.reactance);
            EXPECT_NEAR(points[i].resistance, exact.resistance, size * 1e-9);
            EXPECT_NEAR(points[i].reactance, exact.reactance, size * 1e-9);
            EXPECT_NEAR(points[i].swr, exact.swr, exact.swr * 1e-9);
            EXPECT_NEAR(points[i].lossDb, exact.lossDb, 1e-9);
        }
    }
}

// A lossless line loses exactly nothing, wherever the rounding of its power ratio falls, so
// that a loss limit of 0 dB keeps every length and the loss's margin never turns negative;
// a lossy line, however short, never gains.
TEST(LineSweep, LosslessLineLosesExactlyNothingAndNoLineGains) {
    const std::vector<double> lengths = RunningLengths(2000);
    struct LossCase {
        double lossAt10Mhz;
        double mhz;
        Impedance load;
    };
    const LossCase cases[] = {
        {0.0, 7.1, {76.9, -25.4}},      {0.0, 14.15, {5299.5, -817.8}}, {0.0, 1.84, {8.8, -1100.9}},
        {1e-9, 7.1, {76.9, -25.4}},     {1e-6, 28.5, {1422.7, 1248.5}}, {0.5, 3.65, {30.0, 0.0}},
        {100.0, 29.7, {2000.0, 900.0}},
    };
    TunerLimits lossless;
    lossless.rMin = 0.0;
    lossless.rMax = 1e9;
    lossless.xMax = 1e9;
    lossless.lossMaxDb = 0.0;
    for (const LossCase& c : cases) {
        const LineAtFrequency line =
            LineAt(ConstantsOf(LineKind::Ladder, 400.0, c.lossAt10Mhz), 0.92, c.mhz);
        const LineSweep sweep(line, c.load, Balun::OneToOne);
        std::vector<TunerPoint> points(lengths.size());
        sweep.PointsAlong(lengths, points);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const double exact = sweep.At(lengths[i]).lossDb;
            if (c.lossAt10Mhz == 0.0) {
                ASSERT_EQ(points[i].lossDb, 0.0) << c.mhz << " MHz, " << lengths[i];
                ASSERT_EQ(exact, 0.0) << c.mhz << " MHz, " << lengths[i];
                ASSERT_GE(Margin(points[i], lossless), 1.0) << c.mhz << " MHz, " << lengths[i];
            }
            ASSERT_GE(points[i].lossDb, 0.0) << c.lossAt10Mhz << " dB, " << lengths[i];
            ASSERT_GE(exact, 0.0) << c.lossAt10Mhz << " dB, " << lengths[i];
        }
        if (c.lossAt10Mhz == 0.0) {
            std::vector<unsigned char> suits(lengths.size(), 1);
            sweep.ClearUnsuitable(lengths, lossless, suits);
            EXPECT_EQ(std::count(suits.begin(), suits.end(), 1), std::ssize(lengths)) << c.mhz;
        }
    }
}

}  // namespace
}  // namespace levy::test
