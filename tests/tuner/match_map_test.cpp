// SPDX-License-Identifier: GPL-3.0-or-later
// The Smith-chart grid against the exact solve it interpolates.
#include "tuner/match_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "tuner/l_network.h"
#include "tuner/t_network.h"

namespace levy::test {
namespace {

// Builds a MatchMap from a callback that solves one load, then puts random loads to both its
// direct solve and its interpolated value. Two figures are kept apart: the largest dB gap where
// both give a loss, and the count of loads where just one of them finds a match, since those have
// no gap to measure. The first test maps the T network; the second maps the relay L and uses the
// spread handed to the map as its own limit. The generators start from a fixed number, so a
// failing run can be repeated.
TEST(MatchMap, InterpolatedLossIsWithinItsStatedErrorOfTheExactSolve) {
    const TNetwork network;
    std::mt19937 random(27);
    std::uniform_real_distribution<double> logR(std::log(1.0), std::log(5000.0));
    std::uniform_real_distribution<double> reactance(-3000.0, 3000.0);
    for (const double mhz : {1.85, 7.1, 28.5}) {
        MatchMap map([&network, mhz](Impedance load) -> std::optional<double> {
            const std::optional<TMatch> match = MatchT(network, mhz, load);
            return match ? std::optional<double>(match->lossDb) : std::nullopt;
        });
        double worst = 0.0;
        int differ = 0;
        constexpr int kLoads = 20000;
        for (int i = 0; i < kLoads; ++i) {
            const Impedance load(std::exp(logR(random)), reactance(random));
            const std::optional<double> exact = map.ExactLossDb(load);
            const std::optional<double> mapped = map.LossDb(load);
            if (exact.has_value() != mapped.has_value()) {
                ++differ;
            } else if (exact) {
                worst = std::max(worst, std::fabs(*exact - *mapped));
            }
        }
        std::printf("%.2f MHz: worst %.4f dB, %d of %d verdicts differ, %zu nodes\n", mhz, worst,
                    differ, kLoads, map.SolvedNodes());
        EXPECT_LT(worst, 0.07) << mhz;
        // 20000 / 200 = 100, so up to 99 loads may differ: near the edge of what can be matched,
        // the interpolated verdict may fall on the other side.
        EXPECT_LT(differ, kLoads / 200) << mhz;
    }
}

// The relay L's loss jumps between steps; its map takes a wider spread, and says so.
TEST(MatchMap, TheRelayNetworksMapStaysWithinItsWiderSpread) {
    const LNetwork network;
    std::mt19937 random(27);
    std::uniform_real_distribution<double> logR(std::log(2.0), std::log(3000.0));
    std::uniform_real_distribution<double> reactance(-2000.0, 2000.0);
    for (const double mhz : {3.65, 14.2}) {
        MatchMap map(
            [&network, mhz](Impedance load) -> std::optional<double> {
                const std::optional<LMatch> match = MatchL(network, mhz, load);
                return match ? std::optional<double>(match->lossDb) : std::nullopt;
            },
            kRelayMapSpreadDb);
        double worst = 0.0;
        int differ = 0;
        constexpr int kLoads = 3000;
        for (int i = 0; i < kLoads; ++i) {
            const Impedance load(std::exp(logR(random)), reactance(random));
            const std::optional<double> exact = map.ExactLossDb(load);
            const std::optional<double> mapped = map.LossDb(load);
            if (exact.has_value() != mapped.has_value()) {
                ++differ;
            } else if (exact) {
                worst = std::max(worst, std::fabs(*exact - *mapped));
            }
        }
        std::printf("L at %.2f MHz: worst %.4f dB, %d of %d verdicts differ\n", mhz, worst, differ,
                    kLoads);
        EXPECT_LT(worst, kRelayMapSpreadDb) << mhz;
        // 3000 / 50 = 60, so up to 59 loads may differ, 2 % against the 0.5 % granted to the T
        // network.
        EXPECT_LT(differ, kLoads / 50) << mhz;
    }
}

}  // namespace
}  // namespace levy::test
