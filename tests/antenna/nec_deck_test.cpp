// SPDX-License-Identifier: GPL-3.0-or-later
// What the adapter hands to nec2c, and what it refuses to hand it.
#include "antenna/nec_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "antenna/antenna_error.h"

namespace levy::test {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(LEVYLINE_ANTENNA_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Doublet AverageGround(double arm, double diameter, double height) {
    return {arm, diameter, height, ChoiceOf(GroundPreset::Average).ground};
}

// The fixtures' outputs were made by nec2c from these very decks.
TEST(NecDeck, IsTheDeckOfTheFixtures) {
    const Doublet doublet = AverageGround(5.0, 0.002, 10.0);
    const std::vector<double> two{14000.0, 14350.0};
    EXPECT_EQ(NecDeck(doublet, SegmentCount(doublet, 14350.0), two),
              Fixture("doublet_two_frequencies.nec"));
    const std::vector<double> one{14000.0};
    EXPECT_EQ(NecDeck(AverageGround(5.0, 0.002, -1.0), 21, one), Fixture("wire_below_ground.nec"));
}

TEST(NecDeck, GroundCardsOfEachKind) {
    const std::vector<double> one{7100.0};
    Doublet doublet = AverageGround(10.0, 0.002, 10.0);
    doublet.ground = ChoiceOf(GroundPreset::FreeSpace).ground;
    const std::string free = NecDeck(doublet, 21, one);
    EXPECT_NE(free.find("GE 0\n"), std::string::npos);
    EXPECT_EQ(free.find("GN"), std::string::npos);
    doublet.ground = ChoiceOf(GroundPreset::Perfect).ground;
    EXPECT_NE(NecDeck(doublet, 21, one).find("GE 1\nGN 1\n"), std::string::npos);
    doublet.ground = ChoiceOf(GroundPreset::SeaWater).ground;
    EXPECT_NE(NecDeck(doublet, 21, one).find("GE 1\nGN 2 0 0 0 80 5\n"), std::string::npos);
}

struct Segmentation {
    double arm;
    double diameter;
    double highestKhz;
    int segments;
};

TEST(NecDeck, SegmentsAreOddAtMostATwentiethOfAWavelengthAndTenRadii) {
    const Segmentation cases[] = {
        {20.0, 0.002, 29700.0, 81},  // 40 m / (10.09 m / 20) = 79.3
        {20.0, 0.002, 1840.0, 21},   // λ/20 alone would give 5
        {10.0, 0.002, 14350.0, 21},  // 19.1: the fewest
        {5.25, 0.1, 7100.0, 21},     // 10 radii of 50 mm leave exactly the fewest
        {100.0, 0.002, 29700.0, 397}, {0.5, 0.002, 1e6, 67},
    };
    for (const Segmentation& c : cases) {
        const int segments = SegmentCount(AverageGround(c.arm, c.diameter, 10.0), c.highestKhz);
        EXPECT_EQ(segments, c.segments) << c.arm << " m at " << c.highestKhz << " kHz";
        const double length = 2.0 * c.arm / segments;
        EXPECT_LE(length, 299792458.0 / (c.highestKhz * 1000.0) / 20.0);
        EXPECT_GE(length, 10.0 * c.diameter / 2.0);
    }
}

// Pairs m, 2m+1 for the extrapolation: λ/80 and at least 175, the fine one within the cap
// and ten radii; a single count when no pair of at least 21 fits.
TEST(NecDeck, ConvergenceCountsArePairsWithinTheCapAndTenRadii) {
    const struct {
        double arm;
        double diameter;
        double khz;
        std::vector<int> counts;
    } cases[] = {
        {20.0, 0.002, 7100.0, {175, 351}},    // λ/80 alone would give 76
        {20.0, 0.002, 29700.0, {319, 639}},   // 40 m / (10.09 m / 80) = 317.0
        {100.0, 0.002, 29700.0, {499, 999}},  // the cap of 1001 bounds the fine count
        {5.0, 0.02, 7100.0, {49, 99}},        // ten radii of 10 mm leave 100 segments
        {2.0, 0.02, 7100.0, {21}},            // no pair: SegmentCount's count alone
    };
    for (const auto& c : cases) {
        const Doublet doublet = AverageGround(c.arm, c.diameter, 10.0);
        const std::vector<int> counts = ConvergenceCounts(doublet, c.khz);
        EXPECT_EQ(counts, c.counts) << c.arm << " m, " << c.diameter << " m at " << c.khz;
        for (const int segments : counts) {
            EXPECT_EQ(segments % 2, 1);
            EXPECT_LE(segments, kMostSegments);
            EXPECT_GE(2.0 * c.arm / segments, 10.0 * c.diameter / 2.0);
        }
    }
    const Doublet doublet = AverageGround(20.0, 0.002, 10.0);
    const std::vector<double> khz{7100.0, 29700.0, 7100.0};
    EXPECT_EQ(SegmentsToRun(doublet, khz), 175u + 351u + 319u + 639u);
}

struct Refusal {
    std::function<void()> attempt;
    std::string message;
};

TEST(NecDeck, RefusesWhatNec2cWouldMisjudge) {
    const auto segments = [](double arm, double diameter, double height, double khz) {
        return [=] { SegmentCount(AverageGround(arm, diameter, height), khz); };
    };
    const auto freeSpace = [](double height) {
        return [=] {
            Doublet doublet{10.0, 0.002, height, ChoiceOf(GroundPreset::FreeSpace).ground};
            CheckDoublet(doublet);
        };
    };
    const Refusal refusals[] = {
        {segments(0.0, 0.002, 10.0, 7100.0),
         "la longueur du bras doit être un nombre plus grand que 0 (0 m)"},
        {segments(-3.0, 0.002, 10.0, 7100.0),
         "la longueur du bras doit être un nombre plus grand que 0 (-3 m)"},
        {segments(NAN, 0.002, 10.0, 7100.0),
         "la longueur du bras doit être un nombre plus grand que 0 (nan m)"},
        {segments(INFINITY, 0.002, 10.0, 7100.0),
         "la longueur du bras doit être un nombre plus grand que 0 (inf m)"},
        {segments(10.0, 0.0, 10.0, 7100.0),
         "le diamètre du fil doit être un nombre plus grand que 0 (0 mm)"},
        {segments(10.0, 0.002, 0.0, 7100.0),
         "la hauteur de l'antenne doit être un nombre plus grand que 0 (0 m)"},
        {segments(10.0, 0.002, 10001.0, 7100.0),
         "la hauteur de l'antenne doit être de 10000 m au plus (10001 m)"},
        {segments(10.0, 0.002, 0.009, 7100.0),
         "le fil doit être à 0.01 m au moins au-dessus du sol (10 rayons), pas à 0.009 m"},
        {segments(10.0, 0.002, 10.0, 0.0),
         "la fréquence de l'antenne doit être plus grande que 0 et de 1000000 kHz au plus "
         "(0 kHz)"},
        {segments(10.0, 0.002, 10.0, NAN),
         "la fréquence de l'antenne doit être plus grande que 0 et de 1000000 kHz au plus "
         "(nan kHz)"},
        {segments(10.0, 0.002, 10.0, 1000001.0),
         "la fréquence de l'antenne doit être plus grande que 0 et de 1000000 kHz au plus "
         "(1000001 kHz)"},
        {segments(10.0, 0.002, 10.0, 1e6),
         "le fil de 20 m demande plus de 1001 segments à 1000000 kHz (λ/20 chacun au plus) : "
         "fréquence trop haute ou bras trop long pour le calcul"},
        {segments(1e300, 0.002, 10.0, 1840.0),
         "le fil de 2e+300 m demande plus de 1001 segments à 1840 kHz (λ/20 chacun au plus) : "
         "fréquence trop haute ou bras trop long pour le calcul"},
        {segments(3.0, 0.05, 10.0, 300000.0),
         "le fil de 50 mm est trop épais pour un bras de 3 m à 300000 kHz : ses segments "
         "seraient plus courts que 10 rayons"},
        {segments(0.5, 0.05, 10.0, 7100.0),
         "le bras de 0.5 m est trop court pour un fil de 50 mm : ses 21 segments au moins "
         "seraient plus courts que 10 rayons ; il faut un bras de 2.63 m au moins ou un fil de "
         "9.52 mm au plus"},
        {freeSpace(-1.0), "la hauteur de l'antenne doit être un nombre plus grand que 0 (-1 m)"},
        {[] {
             Doublet doublet = AverageGround(10.0, 0.002, 10.0);
             doublet.ground.relativePermittivity = 0.5;
             CheckDoublet(doublet);
         },
         "le sol doit avoir une permittivité relative d'au moins 1 et une conductivité positive "
         "ou nulle"},
    };
    for (const Refusal& refusal : refusals) {
        try {
            refusal.attempt();
            ADD_FAILURE() << "accepted: " << refusal.message;
        } catch (const AntennaError& error) {
            EXPECT_EQ(error.what(), refusal.message);
        }
    }
    // In free space the height only has to be a height.
    EXPECT_NO_THROW(freeSpace(0.0001)());
}

}  // namespace
}  // namespace levy::test
