// SPDX-License-Identifier: GPL-3.0-or-later
// The usual automatic tuner: a series coil and a capacitor to ground on either side of it,
// each a bank of relays whose values double, so that L and C go from 0 in steps of the
// smallest relay. The setting with the least loss among those that bring the SWR at the
// transmitter to the limit or below.
#pragma once

#include <optional>
#include <string_view>

#include "tuner/lossy_parts.h"

namespace levy {

inline constexpr int kLRelays = 7;  // 128 values of each part

struct LNetwork {
    double lMaxUh = 8.5;
    double cMaxPf = 1300.0;
    double coilQ = 100.0;
    double capacitorQ = 1000.0;
    double swrMax = 1.5;
    // The power sent; a setting beyond a rating at it does not match.
    PowerSent power;

    double LStepUh() const;
    double CStepPf() const;

    friend bool operator==(const LNetwork&, const LNetwork&) = default;
};

enum class CapacitorSide {
    Transmitter,  // across the 50 Ω input: for loads above 50 Ω
    Line,         // across the load: for loads below 50 Ω
};

std::string_view SideKey(CapacitorSide side);  // "emetteur", "ligne"

struct LSetting {
    int lSteps = 0;
    int cSteps = 0;
    CapacitorSide side = CapacitorSide::Line;
};

struct LMatch {
    LSetting setting;
    double lUh = 0.0;
    double cPf = 0.0;
    double swr = 0.0;
    double lossDb = 0.0;
};

Impedance LInputImpedance(const LNetwork& network, double mhz, const LSetting& setting,
                          Impedance load);
double LLossDb(const LNetwork& network, double mhz, const LSetting& setting, Impedance load);

// Exhaustive over the coil's 128 steps and both sides; for each, the capacitor's steps
// around the one that cancels the susceptance, outward as long as the SWR stays within the
// limit (along a part's steps the SWR has a single trough), so that no admissible setting
// near the trough is skipped.
std::optional<LMatch> MatchL(const LNetwork& network, double mhz, Impedance load);

}  // namespace levy
