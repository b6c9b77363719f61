// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest antenna the segment rule models: 21 segments of 10 radii at least, whatever
// the frequency, and both limits named when it does not.
#include "antenna/fewest_segments.h"

#include <gtest/gtest.h>

#include "antenna/antenna_error.h"
#include "antenna/nec_deck.h"

namespace levy::test {
namespace {

Doublet Wire(double arm, double diameter) {
    return {arm, diameter, 10.0, ChoiceOf(GroundPreset::Average).ground};
}

TEST(FewestSegments, TheLimitsAreTheFirstValuesThatHold) {
    struct Case {
        double diameter;  // m
        double shortestArm;
        double arm;
        double thickestWire;
    };
    const Case cases[] = {
        {0.002, 0.105, 1.0, 0.019},         // 52.5 diameters: 0.105 m; 1 m / 52.5 = 19.05 mm
        {0.1, 5.25, 5.0, 0.0952},           // 2 × 5 m of 100 mm wire would run 19
        {0.00005, 0.00263, 0.01, 0.00019},  // 0.002625 m, rounded up
        {0.0016, 0.084, 20.0, 0.38},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ShortestArmForFewestSegments(c.diameter), c.shortestArm) << c.diameter;
        EXPECT_DOUBLE_EQ(ThickestWireForFewestSegments(c.arm), c.thickestWire) << c.arm;
        EXPECT_TRUE(
            HoldsFewestSegments(Wire(ShortestArmForFewestSegments(c.diameter), c.diameter)));
        EXPECT_TRUE(HoldsFewestSegments(Wire(c.arm, ThickestWireForFewestSegments(c.arm))));
        // Just past the exact limits: an arm of 52.5 diameters.
        EXPECT_FALSE(HoldsFewestSegments(Wire(52.5 * c.diameter * 0.999, c.diameter)));
        EXPECT_FALSE(HoldsFewestSegments(Wire(c.arm, c.arm / 52.5 * 1.001)));
        // At the limit the segment rule itself cuts the fewest.
        const Doublet least = Wire(ShortestArmForFewestSegments(c.diameter), c.diameter);
        EXPECT_EQ(SegmentCount(least, 1840.0), kFewestSegments) << c.diameter;
    }
}

TEST(FewestSegments, WhatCannotHoldThemIsRefusedNamingBothLimits) {
    struct Case {
        double arm;
        double diameter;
        const char* message;
    };
    const Case cases[] = {
        {0.01, 0.002,
         "le bras de 0.01 m est trop court pour un fil de 2 mm : ses 21 segments au moins "
         "seraient plus courts que 10 rayons ; il faut un bras de 0.105 m au moins ou un fil de "
         "0.19 mm au plus"},
        {1.0, 0.1,
         "le bras de 1 m est trop court pour un fil de 100 mm : ses 21 segments au moins seraient "
         "plus courts que 10 rayons ; il faut un bras de 5.25 m au moins ou un fil de 19 mm au "
         "plus"},
        {5.0, 0.1,
         "le bras de 5 m est trop court pour un fil de 100 mm : ses 21 segments au moins seraient "
         "plus courts que 10 rayons ; il faut un bras de 5.25 m au moins ou un fil de 95.2 mm au "
         "plus"},
    };
    for (const Case& c : cases) {
        for (const auto& attempt : {+[](const Doublet& d) { CheckDoublet(d); },
                                    +[](const Doublet& d) { SegmentCount(d, 7100.0); }}) {
            try {
                attempt(Wire(c.arm, c.diameter));
                ADD_FAILURE() << "accepted: " << c.arm << " m of " << c.diameter << " m";
            } catch (const AntennaError& error) {
                EXPECT_EQ(error.what(), std::string(c.message));
                EXPECT_EQ(error.problem().issue, Issue::ArmTooShortForFewestSegments);
            }
        }
    }
}

}  // namespace
}  // namespace levy::test
