// SPDX-License-Identifier: GPL-3.0-or-later
// Which tuner judges the line: the R/X box (a range of impedances, no loss of its own), the
// T network or the relay L network, with what a network's setting at a load amounts to.
#pragma once

#include <optional>
#include <string>

#include "problems/problem.h"

#include "tuner/l_network.h"
#include "tuner/match_map.h"
#include "tuner/t_network.h"

namespace levy {

enum class TunerKind { Box, T, L };

struct TunerChoice {
    TunerKind kind = TunerKind::Box;
    TNetwork t;
    LNetwork l;

    bool IsNetwork() const { return kind != TunerKind::Box; }

    friend bool operator==(const TunerChoice&, const TunerChoice&) = default;
};

// The power that the C2 voltage is given at.
inline constexpr double kReferenceWatts = 100.0;

// A network's setting at one load: the T's C1, L, C2 and the peak voltage across C2 at
// 100 W, or the L's coil, capacitor and side.
struct NetworkMatch {
    TunerKind kind = TunerKind::T;
    TSetting t;
    double c2PeakVolts = 0.0;
    LMatch l;
    double lossDb = 0.0;
};

// Exactly; nullopt where the network cannot match the load, or for the box.
std::optional<NetworkMatch> MatchNetwork(const TunerChoice& choice, double mhz, Impedance load);

// The loss alone, as a map's nodes are made.
std::optional<double> NetworkLossDb(const TunerChoice& choice, double mhz, Impedance load);

// The same as a map's solver, what the network alone decides made once.
LossSolver NetworkLossSolver(const TunerChoice& choice, double mhz);

// The first part's value out of range, or nothing: a range whose minimum is above its
// maximum, a negative or non-finite value, a T capacitor of 0 pF, a Q not above 0.
std::optional<Problem> NetworkFault(const TunerChoice& choice);

}  // namespace levy
