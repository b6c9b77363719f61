// SPDX-License-Identifier: GPL-3.0-or-later
// The common manual tuner, high-pass T: C1 in series on the transmitter's 50 Ω side, a coil
// to ground, C2 in series on the line's side. Which setting within the parts' ranges matches
// a load with the least loss, and what a given setting does.
#pragma once

#include <memory>
#include <optional>

#include "tuner/lossy_parts.h"

namespace levy {

struct TNetwork {
    PartRange c1Pf{20.0, 250.0};
    PartRange c2Pf{20.0, 250.0};
    PartRange lUh{0.2, 25.0};
    double coilQ = 100.0;
    double capacitorQ = 1000.0;
    // The power sent; a setting beyond a rating at it does not match.
    PowerSent power;

    friend bool operator==(const TNetwork&, const TNetwork&) = default;
};

struct TSetting {
    double c1Pf = 0.0;
    double lUh = 0.0;
    double c2Pf = 0.0;
};

struct TMatch {
    TSetting setting;
    double lossDb = 0.0;
};

// What the transmitter sees with the load behind the network.
Impedance TInputImpedance(const TNetwork& network, double mhz, const TSetting& setting,
                          Impedance load);

// 10·log10(input power / load power), every part's resistance counted.
double TLossDb(const TNetwork& network, double mhz, const TSetting& setting, Impedance load);

// The peak voltage across C2 when `watts` go into the network.
double TC2Voltage(const TNetwork& network, double mhz, const TSetting& setting, Impedance load,
                  double watts);

// The setting within the ranges that gives exactly 50 Ω with the least loss, if any.
// For a given C2 the coil's susceptance solves a quadratic, the lossy parts included, and C1
// follows; the search runs over C2 on a grid of kTGridPoints values spaced evenly in log C2,
// for each of the quadratic's two roots. It guarantees: every local minimum of the loss that
// the grid brackets, every end of an admissible stretch of C2 between two grid values, and
// every stretch narrower than a grid step around which the parts' excess over their limits
// has a trough on the grid, is located to 1e-3 of a grid step or better and compared. A
// minimum narrower than a grid step, or a narrow stretch without such a trough, can be
// missed. Against a dense sweep of the network's parts it came within 0.01 dB on 300 random
// loads (tests/tuner). With ratings (network.power), the best setting is kept when it respects
// them; otherwise the same search runs again with a point beyond a rating inadmissible, its
// excess over the rating a violation as the parts' ranges are.
inline constexpr int kTGridPoints = 40;
std::optional<TMatch> MatchT(const TNetwork& network, double mhz, Impedance load);

// The same for many loads at one frequency, what depends on the network alone made once.
class TSolver {
public:
    TSolver(const TNetwork& network, double mhz);
    std::optional<TMatch> Match(Impedance load) const;

private:
    struct Constants;
    TNetwork network_;
    std::shared_ptr<const Constants> constants_;
};

}  // namespace levy
