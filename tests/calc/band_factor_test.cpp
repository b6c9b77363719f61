// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/band_factor.h"

#include <gtest/gtest.h>

#include "fast/calculate.h"

namespace levy {
namespace {

// The window's default inputs at one line length and one band.
double FactorAt(double lineLength, double frequency) {
    CalculationState state = LoadedState();
    state.armLength = 10.0;
    state.wireVelocityFactor = 0.95;
    state.lineVelocityFactor = 0.92;
    state.lineLength = lineLength;
    state.wavelength = 300000.0 / frequency;
    ComputeFactor(state);
    return state.factor;
}

TEST(ComputeFactor, TruncatesToTwoDecimals) {
    EXPECT_EQ(FactorAt(0.0, 7100), 0.99);
    EXPECT_EQ(FactorAt(0.0, 14150), 0.02);
    // A truncated factor equal to the threshold matches; just below it does not.
    EXPECT_EQ(FactorAt(4.0, 7100), 0.8);
    EXPECT_EQ(FactorAt(4.1, 7100), 0.79);
}

TEST(ComputeFactor, MatchesAtThresholdOnly) {
    CalculationState state = LoadedState(kLowImpedanceThreshold);
    state.factor = 0.8;
    EXPECT_TRUE(FactorMatches(state));
    state.factor = 0.79;
    EXPECT_FALSE(FactorMatches(state));
    state.factor = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(FactorMatches(state));
}

TEST(ComputeFactor, StaysWithinZeroAndOne) {
    for (double length = -30.0; length <= 30.0; length += 0.37) {
        const double factor = FactorAt(length, 3650);
        EXPECT_GE(factor, 0.0);
        EXPECT_LE(factor, 1.0);
    }
}

}  // namespace
}  // namespace levy
