// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fewest_segments.h"

#include <cmath>

#include "antenna/antenna_error.h"
#include "antenna/nec_deck.h"
#include "problems/problem.h"

namespace levy {
namespace {

// A segment may be no shorter than kShortestSegmentInRadii times the radius, hence the halved
// diameter; only whole segments count.
bool Holds(double armLength, double wireDiameter) {
    const double segments = 2.0 * armLength / (kShortestSegmentInRadii * wireDiameter / 2.0);
    return std::floor(segments) >= kFewestSegments;
}

// The exact limit, 2·arm = kFewestSegments · kShortestSegmentInRadii · radius, rounded to
// three significant digits towards the side that holds; one step further if rounding
// errors left it on the other.
double Rounded(double exact, bool up) {
    // Brings three digits before the point: 0.01234 is scaled by 10000 to 123.4, and rounding up
    // gives 124, so 0.0124. The 1e-9 below keeps a value that is already round, but for
    // floating-point noise, from moving a whole unit.
    const double scale = std::pow(10.0, 2.0 - std::floor(std::log10(exact)));
    const double scaled = exact * scale;
    return (up ? std::ceil(scaled - 1e-9) : std::floor(scaled + 1e-9)) / scale;
}

double Stepped(double value, bool up) {
    // One unit of the third significant digit: 0.0001 for 0.0124.
    const double step = std::pow(10.0, std::floor(std::log10(value)) - 2.0);
    return up ? value + step : value - step;
}

// From 2·arm = segments · radii · diameter / 2, solved for arm / diameter.
constexpr double kArmPerDiameter = kFewestSegments * kShortestSegmentInRadii / 4.0;

}  // namespace

bool HoldsFewestSegments(const Doublet& doublet) {
    return Holds(doublet.armLength, doublet.wireDiameter);
}

// A longer arm holds more segments, so the safe side is up.
double ShortestArmForFewestSegments(double wireDiameter) {
    double arm = Rounded(kArmPerDiameter * wireDiameter, true);
    if (!Holds(arm, wireDiameter)) {
        arm = Stepped(arm, true);
    }
    return arm;
}

// A thinner wire allows shorter segments, so here the safe side is down.
double ThickestWireForFewestSegments(double armLength) {
    double wire = Rounded(armLength / kArmPerDiameter, false);
    if (!Holds(armLength, wire)) {
        wire = Stepped(wire, false);
    }
    return wire;
}

void CheckFewestSegments(const Doublet& doublet) {
    if (HoldsFewestSegments(doublet)) {
        return;
    }
    // Both wire diameters are handed over in millimetres, the arms in metres.
    throw AntennaError({Issue::ArmTooShortForFewestSegments,
                        Quantity::None,
                        {doublet.armLength, doublet.wireDiameter * 1000.0, kShortestSegmentInRadii,
                         ShortestArmForFewestSegments(doublet.wireDiameter),
                         ThickestWireForFewestSegments(doublet.armLength) * 1000.0},
                        {static_cast<std::uint64_t>(kFewestSegments)}});
}

}  // namespace levy
