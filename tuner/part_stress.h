// SPDX-License-Identifier: GPL-3.0-or-later
// What a network's parts bear at the power sent: the peak voltage across each part and the
// peak current through it, the power each one burns, and the parts' ratings as limits.
// Peaks are √2 × r.m.s.; the power is the one delivered into the network's input (50 Ω once
// matched), and a part burns its series resistance (X/Q) times its r.m.s. current squared.
#pragma once

#include <optional>
#include <string_view>

#include "tuner/l_network.h"
#include "tuner/t_network.h"

namespace levy {

struct PartStress {
    double peakVolts = 0.0;  // across the part
    double peakAmps = 0.0;   // through it
    double watts = 0.0;      // burnt in it
};

// The T: C1, the coil from its node to ground (C1's and C2's shared plates sit at its
// voltage), C2, and the line's terminal to ground.
struct TStress {
    PartStress c1;
    PartStress coil;
    PartStress c2;
    double linePeakVolts = 0.0;
};

// The L: its series coil, its capacitor to ground, and the line's terminal to ground.
struct LStress {
    PartStress coil;
    PartStress capacitor;
    double linePeakVolts = 0.0;
};

TStress StressT(const TNetwork& network, double mhz, const TSetting& setting, Impedance load,
                double watts);
LStress StressL(const LNetwork& network, double mhz, const LSetting& setting, Impedance load,
                double watts);

// Which rating a setting exceeds most.
enum class RatedPart { None, C1, C2, Capacitor, CoilVoltage, CoilCurrent };

std::string_view RatedPartKey(RatedPart part);  // "c1", "c2", "c", "self_tension", "self_courant"

struct RatingExcess {
    RatedPart part = RatedPart::None;
    double ratio = 0.0;  // the worst peak over its rating; above 1 beyond it
};

RatingExcess WorstExcess(const TStress& stress, const PartRatings& ratings);
RatingExcess WorstExcess(const LStress& stress, const PartRatings& ratings);

}  // namespace levy
