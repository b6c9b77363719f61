// SPDX-License-Identifier: GPL-3.0-or-later
// What the user chooses for the full model, apart from the line inputs and the bands: the
// antenna, the line, the balun and the tuner, with the ranges the front ends admit. Only
// declarations that any front end may hold, the web edition's too, which runs no program.
#pragma once

#include <optional>

#include "antenna/doublet.h"
#include "feedline/line_presets.h"
#include "feedline/tuner.h"

namespace levy {

inline constexpr double kDefaultWireDiameterMm = 2.0;
// Thinner than the finest enamelled wire sold (AWG 44, 0.05 mm); below it NEC-2 is handed a
// wire of no physical meaning, and a 1e-15 mm wire gives R = 2·10¹⁴ Ω.
inline constexpr double kThinnestWireDiameterMm = 0.05;
inline constexpr double kLargestWireDiameterMm = 100.0;
// Far below any real line (solid polyethylene coax, the slowest common one, is at 0.66):
// slower, the line's constants leave the range of a double.
inline constexpr double kSlowestLineVelocityFactor = 0.1;
inline constexpr double kFastestLineVelocityFactor = 1.0;
inline constexpr double kDefaultHeight = 10.0;  // m
inline constexpr double kLowestLineImpedance = 10.0;
inline constexpr double kHighestLineImpedance = 2000.0;
inline constexpr double kHighestLineLossDb = 100.0;  // per 100 m at 10 MHz

struct AntennaOptions {
    double wireDiameterMm = kDefaultWireDiameterMm;
    double height = kDefaultHeight;
    GroundPreset ground = GroundPreset::Average;

    friend bool operator==(const AntennaOptions&, const AntennaOptions&) = default;
};

struct LineOptions {
    LineKind kind = LineKind::Ladder;
    std::optional<double> impedance;    // Ω, instead of the preset's
    std::optional<double> lossAt10Mhz;  // dB per 100 m, instead of the preset's

    friend bool operator==(const LineOptions&, const LineOptions&) = default;
};

}  // namespace levy
