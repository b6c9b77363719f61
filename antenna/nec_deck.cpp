// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_deck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "antenna/antenna_error.h"
#include "antenna/fewest_segments.h"
#include "problems/problem.h"
#include "text/number_text.h"

namespace levy {
namespace {

constexpr double kSpeedOfLight = 299'792'458.0;  // m/s

bool IsPositive(double value) {
    return std::isfinite(value) && value > 0.0;
}

void RequirePositive(double value, Quantity quantity) {
    if (!IsPositive(value)) {
        throw AntennaError({Issue::NotPositive, quantity, {value}});
    }
}

void CheckGround(const Doublet& doublet) {
    const Ground& ground = doublet.ground;
    if (ground.kind == GroundKind::FreeSpace) {
        return;
    }
    const double lowest = kLowestHeightInRadii * doublet.wireDiameter / 2.0;
    if (doublet.height < lowest) {
        throw AntennaError(
            {Issue::WireTooLow, Quantity::None, {lowest, kLowestHeightInRadii, doublet.height}});
    }
    if (ground.kind == GroundKind::Real &&
        !(std::isfinite(ground.relativePermittivity) && ground.relativePermittivity >= 1.0 &&
          std::isfinite(ground.conductivity) && ground.conductivity >= 0.0)) {
        throw AntennaError(Issue::GroundNotPhysical);
    }
}

// Beyond the most segments, any count above it.
int OddAtLeast(double count) {
    const double whole = std::ceil(count);
    if (!(whole <= kMostSegments)) {
        return kMostSegments + 2;
    }
    const int segments = static_cast<int>(whole);
    return segments % 2 == 0 ? segments + 1 : segments;
}

int OddAtMost(double count) {
    const int segments = static_cast<int>(std::floor(std::min(count, 1.0 * kMostSegments)));
    return segments % 2 == 0 ? segments - 1 : segments;
}

void AddLine(std::string& deck, std::initializer_list<std::string> fields) {
    const char* separator = "";
    for (const std::string& field : fields) {
        deck += separator;
        deck += field;
        separator = " ";
    }
    deck += '\n';
}

std::string GroundCards(const Ground& ground) {
    switch (ground.kind) {
        case GroundKind::FreeSpace:
            return "GE 0\n";
        case GroundKind::Perfect:
            return "GE 1\nGN 1\n";
        case GroundKind::Real:
            break;
    }
    return "GE 1\nGN 2 0 0 0 " + NumberInText(ground.relativePermittivity) + " " +
           NumberInText(ground.conductivity) + "\n";
}

}  // namespace

void CheckDoublet(const Doublet& doublet) {
    RequirePositive(doublet.armLength, Quantity::ArmLength);
    RequirePositive(doublet.wireDiameter * 1000.0, Quantity::WireDiameter);
    RequirePositive(doublet.height, Quantity::AntennaHeight);
    if (doublet.height > kHighestHeight) {
        throw AntennaError(
            {Issue::AntennaTooHigh, Quantity::None, {kHighestHeight, doublet.height}});
    }
    CheckGround(doublet);
    CheckFewestSegments(doublet);
}

void CheckFrequency(double khz) {
    if (!IsPositive(khz) || khz > kHighestAntennaKhz) {
        throw AntennaError(
            {Issue::AntennaFrequencyOutOfSpan, Quantity::None, {kHighestAntennaKhz, khz}});
    }
}

int SegmentCount(const Doublet& doublet, double khz) {
    CheckDoublet(doublet);
    CheckFrequency(khz);
    const double wire = 2.0 * doublet.armLength;
    const double longestSegment = kSpeedOfLight / (khz * 1000.0) / 20.0;
    const int needed = OddAtLeast(wire / longestSegment);
    if (needed > kMostSegments) {
        throw AntennaError({Issue::TooManySegments, Quantity::None, {wire, khz}, {kMostSegments}});
    }
    const int allowed = OddAtMost(wire / (kShortestSegmentInRadii * doublet.wireDiameter / 2.0));
    if (allowed < needed) {
        throw AntennaError(
            {Issue::WireTooThickForSegments,
             Quantity::None,
             {doublet.wireDiameter * 1000.0, doublet.armLength, khz, kShortestSegmentInRadii}});
    }
    return std::min(std::max(needed, kFewestSegments), allowed);
}

std::vector<int> ConvergenceCounts(const Doublet& doublet, double khz) {
    const int single = SegmentCount(doublet, khz);
    const double wire = 2.0 * doublet.armLength;
    const double longestSegment =
        kSpeedOfLight / (khz * 1000.0) / kConvergenceSegmentsPerWavelength;
    const int wanted = std::max(OddAtLeast(std::min(wire / longestSegment, 1.0 * kMostSegments)),
                                kFewestConvergenceSegments);
    const int finest = OddAtMost(wire / (kShortestSegmentInRadii * doublet.wireDiameter / 2.0));
    const int fine = std::min(2 * wanted + 1, finest);
    const int coarse = fine == 2 * wanted + 1 ? wanted : OddAtMost((fine - 1) / 2.0);
    if (coarse < kFewestSegments) {
        return {single};
    }
    return {coarse, 2 * coarse + 1};
}

std::size_t SegmentsToRun(const Doublet& doublet, std::span<const double> frequenciesKhz) {
    std::set<double> distinct(frequenciesKhz.begin(), frequenciesKhz.end());
    std::size_t total = 0;
    for (const double khz : distinct) {
        for (const int segments : ConvergenceCounts(doublet, khz)) {
            total += static_cast<std::size_t>(segments);
        }
    }
    return total;
}

std::string NecDeck(const Doublet& doublet, int segments, std::span<const double> frequenciesKhz) {
    const std::string arm = NumberInText(doublet.armLength);
    const std::string height = NumberInText(doublet.height);
    std::string deck = "CM levyline: doublet centre-fed\nCE\n";
    AddLine(deck, {"GW", "1", std::to_string(segments), "-" + arm, "0", height, arm, "0", height,
                   NumberInText(doublet.wireDiameter / 2.0)});
    deck += GroundCards(doublet.ground);
    AddLine(deck, {"LD", "5", "1", "0", "0", NumberInText(kCopperConductivity)});
    AddLine(deck, {"EX", "0", "1", std::to_string(segments / 2 + 1), "0", "1", "0"});
    for (const double khz : frequenciesKhz) {
        AddLine(deck, {"FR", "0", "1", "0", "0", NumberInText(khz / 1000.0), "0"});
        deck += "XQ\n";
    }
    deck += "EN\n";
    return deck;
}

}  // namespace levy
