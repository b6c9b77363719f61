// SPDX-License-Identifier: GPL-3.0-or-later
// The converged feed point against NEC-2's own limit, found from far finer counts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "antenna/engine_lookup.h"
#include "antenna/feed_point_solver.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "antenna/nec_run.h"

namespace levy::test {
namespace {

using Z = std::complex<double>;

TEST(Convergence, TheExtrapolationRemovesAnErrorOfItsOwnOrder) {
    const Z limit(2800.0, 3400.0);
    const Z step(-9000.0, 4000.0);
    const auto at = [&](int n) { return EngineRun{n, limit + step * std::pow(n, -0.75)}; };
    const std::vector<EngineRun> runs{at(175), at(351)};
    const FeedPoint point = ConvergedFeedPoint(runs);
    EXPECT_LT(std::abs(point.impedance - limit), 1e-9 * std::abs(limit));
    EXPECT_EQ(point.segments, 351);
    EXPECT_EQ(point.runs, runs);
    // The spread to the first-order answer, 2·Z(2m+1) − Z(m) at its own ratio.
    const double ratio = 351.0 / 175.0;
    const Z firstOrder = runs[1].impedance + (runs[1].impedance - runs[0].impedance) / (ratio - 1);
    EXPECT_NEAR(point.convergencePct, 100.0 * std::abs(firstOrder - limit) / std::abs(limit), 1e-9);

    const std::vector<EngineRun> same{{175, limit}, {351, limit}};
    EXPECT_EQ(ConvergedFeedPoint(same).impedance, limit);
    EXPECT_EQ(ConvergedFeedPoint(same).convergencePct, 0.0);
    const std::vector<EngineRun> one{{21, limit}};
    EXPECT_EQ(ConvergedFeedPoint(one).impedance, limit);
    EXPECT_TRUE(std::isnan(ConvergedFeedPoint(one).convergencePct));
}

// NEC-2's limit from three fine counts n, 2n+1, 4n+3, its order fitted to them: the
// differences shrink by (n1^-p − n2^-p) / (n2^-p − n3^-p).
Z FittedLimit(const std::vector<int>& n, const std::vector<Z>& z) {
    const double shrink = ((z[2] - z[1]) / (z[1] - z[0])).real();
    const auto ratio = [&](double p) {
        return (std::pow(n[1], -p) - std::pow(n[2], -p)) /
               (std::pow(n[0], -p) - std::pow(n[1], -p));
    };
    double low = 0.05;
    double high = 4.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2.0;
        ((ratio(low) - shrink) * (ratio(mid) - shrink) <= 0.0 ? high : low) = mid;
    }
    const double p = (low + high) / 2.0;
    return z[2] - (z[2] - z[1]) / (std::pow(n[2], -p) - std::pow(n[1], -p)) * std::pow(n[2], -p);
}

// Two of the doublets that λ/20 put furthest off (by 74 % and 32 %), at antiresonance.
TEST(Convergence, TheAnswerIsWithinTwoPercentOfNec2sLimit) {
    const struct {
        Doublet doublet;
        double khz;
    } cases[] = {
        {{39.9, 0.002, 11.1, ChoiceOf(GroundPreset::Average).ground}, 3550.0},
        {{18.4, 0.002, 5.8, ChoiceOf(GroundPreset::Average).ground}, 7100.0},
    };
    const std::vector<int> fine{351, 703, 1407};
    std::vector<NecJob> jobs;
    for (const auto& c : cases) {
        for (const int segments : fine) {
            jobs.push_back({NecDeck(c.doublet, segments, std::span(&c.khz, 1)), "reference"});
        }
    }
    const std::vector<std::string> outputs = RunNec(ProjectEngine(), jobs);
    FeedPointSolver solver(ProjectEngine());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<Z> z;
        for (std::size_t k = 0; k < fine.size(); ++k) {
            z.push_back(
                ReadFeedImpedances(outputs[i * fine.size() + k], std::span(&cases[i].khz, 1))
                    .front());
        }
        const Z limit = FittedLimit(fine, z);
        const FeedPoint point = solver.Solve(cases[i].doublet, std::vector{cases[i].khz}).front();
        const double off = 100.0 * std::abs(point.impedance - limit) / std::abs(limit);
        EXPECT_LT(off, 2.0) << cases[i].khz << " kHz: " << point.impedance << " against " << limit;
        // The estimate covers what is left.
        EXPECT_LE(off, point.convergencePct) << cases[i].khz << " kHz";
    }
}

}  // namespace
}  // namespace levy::test
