// SPDX-License-Identifier: GPL-3.0-or-later
// The relay L network against its identities and every one of its settings.
#include "tuner/l_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "feedline/tuner.h"

namespace levy::test {
namespace {

// Every setting of both sides, the least loss among those within the SWR limit.
std::optional<double> EverySetting(const LNetwork& network, double mhz, Impedance load) {
    std::optional<double> best;
    for (const CapacitorSide side : {CapacitorSide::Transmitter, CapacitorSide::Line}) {
        for (int l = 0; l < (1 << kLRelays); ++l) {
            for (int c = 0; c < (1 << kLRelays); ++c) {
                const LSetting setting{l, c, side};
                const Impedance input = LInputImpedance(network, mhz, setting, load);
                if (StandingWaveRatio(input) <= network.swrMax) {
                    const double loss = LLossDb(network, mhz, setting, load);
                    best = best ? std::min(*best, loss) : loss;
                }
            }
        }
    }
    return best;
}

TEST(LNetwork, MatchedLoadNeedsNothingAndLosslessPartsLoseNothing) {
    const std::optional<LMatch> matched = MatchL({}, 7.1, 50.0);
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->setting.lSteps, 0);
    EXPECT_EQ(matched->setting.cSteps, 0);
    EXPECT_EQ(matched->lossDb, 0.0);
    LNetwork lossless;
    lossless.coilQ = kUnlimitedQ;
    lossless.capacitorQ = kUnlimitedQ;
    for (const Impedance load : {Impedance(12.0, -30.0), Impedance(400.0, 300.0)}) {
        const std::optional<LMatch> match = MatchL(lossless, 14.2, load);
        ASSERT_TRUE(match) << load;
        EXPECT_NEAR(match->lossDb, 0.0, 1e-12);
    }
}

// Near 50 Ω the L matches with no part in, and its power ratio is 1 give or take a rounding:
// a passive network never reports a gain, not even "-0.00".
TEST(LNetwork, NoLoadGivesANegativeLoss) {
    for (const double mhz : {3.65, 14.15, 28.5}) {
        for (double r = 45.0; r <= 55.0; r += 0.5) {
            for (double x = -5.0; x <= 5.0; x += 0.4) {
                const std::optional<LMatch> match = MatchL({}, mhz, {r, x});
                ASSERT_TRUE(match);
                EXPECT_FALSE(std::signbit(match->lossDb)) << mhz << " MHz " << r << " " << x;
            }
        }
    }
}

// A network of no parts leaves the load as it is: the SWR limit itself is the edge.
TEST(LNetwork, LoadJustWithinTheSwrLimitIsMatchedAndJustBeyondIsNot) {
    LNetwork none;
    none.lMaxUh = 0.0;
    none.cMaxPf = 0.0;
    EXPECT_TRUE(MatchL(none, 7.1, 75.0 * (1.0 - 1e-9)));
    EXPECT_FALSE(MatchL(none, 7.1, 75.0 * (1.0 + 1e-9)));
    EXPECT_TRUE(MatchL(none, 7.1, 50.0 / 1.5 * (1.0 + 1e-9)));
    EXPECT_FALSE(MatchL(none, 7.1, 50.0 / 1.5 * (1.0 - 1e-9)));
}

TEST(LNetwork, SettingPutBackGivesTheReportedSwrAndLoss) {
    const LNetwork network;
    for (const Impedance load : {Impedance(20.0, 40.0), Impedance(600.0, -350.0)}) {
        const std::optional<LMatch> match = MatchL(network, 3.65, load);
        ASSERT_TRUE(match) << load;
        const Impedance input = LInputImpedance(network, 3.65, match->setting, load);
        EXPECT_LE(StandingWaveRatio(input), 1.5);
        EXPECT_DOUBLE_EQ(StandingWaveRatio(input), match->swr);
        EXPECT_DOUBLE_EQ(LLossDb(network, 3.65, match->setting, load), match->lossDb);
        EXPECT_DOUBLE_EQ(match->lUh, match->setting.lSteps * network.LStepUh());
        EXPECT_DOUBLE_EQ(match->cPf, match->setting.cSteps * network.CStepPf());
    }
}

TEST(LNetwork, SearchFindsTheBestOfEverySetting) {
    std::mt19937 random(27);
    std::uniform_real_distribution<double> logR(std::log(3.0), std::log(2000.0));
    std::uniform_real_distribution<double> reactance(-1500.0, 1500.0);
    const double bands[] = {1.85, 3.65, 7.1, 14.2, 28.5};
    const LNetwork network;
    for (int i = 0; i < 40; ++i) {
        const double mhz = bands[i % 5];
        const Impedance load(std::exp(logR(random)), reactance(random));
        const std::optional<double> every = EverySetting(network, mhz, load);
        const std::optional<LMatch> match = MatchL(network, mhz, load);
        ASSERT_EQ(match.has_value(), every.has_value()) << load << " at " << mhz;
        if (match) {
            EXPECT_DOUBLE_EQ(match->lossDb, *every) << load << " at " << mhz;
        }
    }
}

}  // namespace
}  // namespace levy::test
