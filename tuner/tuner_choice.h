// SPDX-License-Identifier: GPL-3.0-or-later
// Which tuner judges the line: the R/X box (a range of impedances, no loss of its own), the
// T network or the relay L network, with what a network's setting at a load amounts to.
#pragma once

#include <optional>
#include <string>

#include "problems/problem.h"

#include "tuner/l_network.h"
#include "tuner/match_map.h"
#include "tuner/part_stress.h"
#include "tuner/t_network.h"

namespace levy {

enum class TunerKind { Box, T, L };

struct TunerChoice {
    TunerKind kind = TunerKind::Box;
    TNetwork t;
    LNetwork l;

    bool IsNetwork() const { return kind != TunerKind::Box; }
    // The chosen network's power and ratings.
    const PowerSent& Power() const { return kind == TunerKind::L ? l.power : t.power; }

    friend bool operator==(const TunerChoice&, const TunerChoice&) = default;
};

// A network's setting at one load: the T's C1, L, C2, or the L's coil, capacitor and side;
// with what its parts bear at the network's power.
struct NetworkMatch {
    TunerKind kind = TunerKind::T;
    TSetting t;
    double c2PeakVolts = 0.0;  // as TC2Voltage gives it
    TStress tStress;
    LMatch l;
    LStress lStress;
    double lossDb = 0.0;
};

// Exactly; nullopt where the network cannot match the load, or for the box.
std::optional<NetworkMatch> MatchNetwork(const TunerChoice& choice, double mhz, Impedance load);

// Where the ratings leave no setting: the rating that the best setting without them exceeds
// most; None where there are no ratings, where a setting within them exists, or where the
// parts cannot match the load at all.
RatedPart LimitingPart(const TunerChoice& choice, double mhz, Impedance load);

// The loss alone, as a map's nodes are made.
std::optional<double> NetworkLossDb(const TunerChoice& choice, double mhz, Impedance load);

// The same as a map's solver, what the network alone decides made once.
LossSolver NetworkLossSolver(const TunerChoice& choice, double mhz);

// The first part's value out of range, or nothing: a range whose minimum is above its
// maximum, a negative or non-finite value, a T capacitor of 0 pF, a Q not above 0.
std::optional<Problem> NetworkFault(const TunerChoice& choice);

}  // namespace levy
