// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_deck.h"

#include <cmath>
#include <set>

#include "antenna/antenna_error.h"
#include "text/number_text.h"

namespace levy {
namespace {

constexpr double kSpeedOfLight = 299'792'458.0;  // m/s

bool IsPositive(double value) {
    return std::isfinite(value) && value > 0.0;
}

void RequirePositive(double value, const char* what, const char* unit) {
    if (!IsPositive(value)) {
        throw AntennaError(std::string(what) + " doit être un nombre plus grand que 0 (" +
                           NumberInText(value) + unit + ")");
    }
}

void CheckGround(const Doublet& doublet) {
    const Ground& ground = doublet.ground;
    if (ground.kind == GroundKind::FreeSpace) {
        return;
    }
    const double lowest = kLowestHeightInRadii * doublet.wireDiameter / 2.0;
    if (doublet.height < lowest) {
        throw AntennaError("le fil doit être à " + NumberInText(lowest) +
                           " m au moins au-dessus du sol (10 rayons), pas à " +
                           NumberInText(doublet.height) + " m");
    }
    if (ground.kind == GroundKind::Real &&
        !(std::isfinite(ground.relativePermittivity) && ground.relativePermittivity >= 1.0 &&
          std::isfinite(ground.conductivity) && ground.conductivity >= 0.0)) {
        throw AntennaError(
            "le sol doit avoir une permittivité relative d'au moins 1 et une "
            "conductivité positive ou nulle");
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
    RequirePositive(doublet.armLength, "la longueur du bras", " m");
    RequirePositive(doublet.wireDiameter * 1000.0, "le diamètre du fil", " mm");
    RequirePositive(doublet.height, "la hauteur de l'antenne", " m");
    if (doublet.height > kHighestHeight) {
        throw AntennaError("la hauteur de l'antenne doit être de 10000 m au plus (" +
                           NumberInText(doublet.height) + " m)");
    }
    CheckGround(doublet);
}

void CheckFrequency(double khz) {
    if (!IsPositive(khz) || khz > kHighestAntennaKhz) {
        throw AntennaError(
            "la fréquence de l'antenne doit être plus grande que 0 et de "
            "1000000 kHz au plus (" +
            NumberInText(khz) + " kHz)");
    }
}

int SegmentCount(const Doublet& doublet, double khz) {
    CheckDoublet(doublet);
    CheckFrequency(khz);
    const double wire = 2.0 * doublet.armLength;
    const double longestSegment = kSpeedOfLight / (khz * 1000.0) / 20.0;
    const int needed = OddAtLeast(wire / longestSegment);
    if (needed > kMostSegments) {
        throw AntennaError("le fil de " + NumberInText(wire) +
                           " m demande plus de 1001 segments à " + NumberInText(khz) +
                           " kHz (λ/20 chacun au plus) : fréquence trop "
                           "haute ou bras trop long pour le calcul");
    }
    const int allowed = OddAtMost(wire / (kShortestSegmentInRadii * doublet.wireDiameter / 2.0));
    if (allowed < needed) {
        throw AntennaError("le fil de " + NumberInText(doublet.wireDiameter * 1000.0) +
                           " mm est trop épais pour un bras de " + NumberInText(doublet.armLength) +
                           " m à " + NumberInText(khz) +
                           " kHz : ses segments seraient plus courts que 10 rayons");
    }
    return std::min(std::max(needed, kFewestSegments), allowed);
}

std::size_t SegmentsToRun(const Doublet& doublet, std::span<const double> frequenciesKhz) {
    std::set<double> distinct(frequenciesKhz.begin(), frequenciesKhz.end());
    std::size_t total = 0;
    for (const double khz : distinct) {
        total += static_cast<std::size_t>(SegmentCount(doublet, khz));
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
