// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/de_embedding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "feedline/line_presets.h"

namespace levy {
namespace {

// Gives 0 for a load equal to the reference and -1 for a short circuit; the inverse of what
// FeedPointBehind does first.
std::complex<double> ReflectionOf(Impedance z, double reference) {
    return (z - reference) / (z + reference);
}

TEST(DeEmbedding, UndoesTheLineForEveryKindOfLoad) {
    const LineConstants lossy = ConstantsOf(LineKind::TwinLead);
    const LineConstants lossless = ConstantsOf(LineKind::OpenWire, std::nullopt, 0.0);
    // The last load is purely reactive, so |S11| is 1 at the load: the edge of what a passive
    // antenna can return.
    const Impedance kLoads[] = {{55.0, 24.0}, {3000.0, -1500.0}, {2.0, 0.5}, {0.0, 40.0}};
    for (const LineConstants& constants : {lossy, lossless}) {
        for (const double mhz : {1.84, 7.1, 29.2}) {
            const LineAtFrequency line = LineAt(constants, 0.85, mhz);
            for (const Impedance load : kLoads) {
                for (const double length : {0.0, 0.1, 13.7, 250.0}) {
                    const Impedance seen = InputImpedance(line, load, length);
                    const std::optional<Impedance> back =
                        FeedPointBehind(ReflectionOf(seen, 50.0), 50.0, line, length);
                    ASSERT_TRUE(back.has_value());
                    // The added 1 keeps the tolerance from vanishing for small loads: 2 + j0.5 Ω
                    // is allowed about 3e-6 Ω.
                    EXPECT_LT(std::abs(*back - load), 1e-6 * (1.0 + std::abs(load)))
                        << mhz << " MHz, " << length << " m, " << load;
                }
            }
        }
    }
}

// A reflection of exactly 1 would need a division by 1 - S = 0, so the answer is an empty optional
// rather than an infinite impedance.
TEST(DeEmbedding, GivesNoImpedanceForAnOpenEnd) {
    const LineAtFrequency line = LineAt(ConstantsOf(LineKind::Ladder, std::nullopt, 0.0), 0.9, 7.0);
    EXPECT_FALSE(FeedPointBehind(1.0, 50.0, line, 0.0).has_value());
    // A lossless line of half a wavelength shows the open end as it is.
    const double halfWave = 0.9 * kSpeedOfLight / 7e6 / 2.0;
    // Half a wave is about 19.27 m here. Rounding may leave the reflection a hair away from 1, so
    // either no value or a huge one is accepted.
    const std::optional<Impedance> nearlyOpen = FeedPointBehind(1.0, 50.0, line, halfWave);
    EXPECT_TRUE(!nearlyOpen || std::abs(*nearlyOpen) > 1e9);
}

TEST(DeEmbedding, PerturbsTheReflectionWithinAPassiveLoadsRange) {
    // A step of 0.01 outwards from 0.995 would reach 1.005, beyond a passive load, so this start
    // forces the limit at 1 to act.
    const auto around = ReflectionsAround({0.995, 0.0}, 0.01);
    // The reading itself comes first, followed by eight moved ones. Callers rely on index 0 being
    // unmoved.
    ASSERT_EQ(around.size(), 9u);
    EXPECT_EQ(around[0], std::complex<double>(0.995, 0.0));
    for (const std::complex<double> s : around) {
        EXPECT_LE(std::abs(s), 1.0);
        EXPECT_LE(std::abs(s - around[0]), 0.01 + 1e-15);
    }
    // No spread gives a single entry, not nine equal ones. Impedances likewise start with the
    // nominal value, then the lower and the upper.
    EXPECT_EQ(ReflectionsAround({0.3, 0.1}, 0.0).size(), 1u);
    EXPECT_EQ(LineImpedancesAround(400.0, 0.0), std::vector<double>{400.0});
    EXPECT_EQ(LineImpedancesAround(400.0, 50.0), (std::vector<double>{400.0, 350.0, 450.0}));
}

// The trial that the measured model's uncertainty answers: a feed point of 55 + j24 Ω at
// 3.65 MHz through 20 m of a 450 Ω line reads |S11| ≈ 0.97 at the shack. Going back is
// fragile; predicting a nearby length with the same wrong line is not.
TEST(DeEmbedding, GoingBackIsFragileAndANearbyLengthIsNot) {
    const LineConstants trueLine = ConstantsOf(LineKind::Ladder, 450.0);
    const LineConstants assumedLine = ConstantsOf(LineKind::Ladder, 400.0);
    const LineAtFrequency truth = LineAt(trueLine, 0.92, 3.65);
    const LineAtFrequency assumed = LineAt(assumedLine, 0.92, 3.65);
    const Impedance feed{55.0, 24.0};
    const std::complex<double> s = ReflectionOf(InputImpedance(truth, feed, 20.0), 50.0);
    EXPECT_NEAR(std::abs(s), 0.97, 0.005);

    std::vector<double> resistances;
    // Moving S11 by a mere 0.005 takes the recovered resistance from 55 Ω to below 46 and above
    // 64, even with the true line.
    for (const std::complex<double> moved : ReflectionsAround(s, 0.005)) {
        resistances.push_back(FeedPointBehind(moved, 50.0, truth, 20.0)->real());
    }
    EXPECT_LT(*std::min_element(resistances.begin(), resistances.end()), 46.0);
    EXPECT_GT(*std::max_element(resistances.begin(), resistances.end()), 64.0);

    // The reading is undone with 400 Ω instead of 450 Ω, giving about 43 + j15 Ω: an error near 15
    // Ω on an impedance of 60 Ω, or 25 %.
    const Impedance wrong = *FeedPointBehind(s, 50.0, assumed, 20.0);
    EXPECT_NEAR(wrong.real(), 43.0, 1.0);
    EXPECT_NEAR(wrong.imag(), 15.0, 1.0);
    // Only 2 m past the measured 20 m, the wrong feed point goes forth through the same wrong
    // line. The two errors nearly cancel, leaving less than 6 %.
    const Impedance predicted = InputImpedance(assumed, wrong, 22.0);
    const Impedance actual = InputImpedance(truth, feed, 22.0);
    EXPECT_LT(std::abs(predicted - actual) / std::abs(actual), 0.06);
    EXPECT_GT(std::abs(wrong - feed) / std::abs(feed), 0.2);
}

}  // namespace
}  // namespace levy
