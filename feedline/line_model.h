// SPDX-License-Identifier: GPL-3.0-or-later
// A two-wire line at one frequency, as RLGC: its complex characteristic impedance and
// propagation constant, what it makes of a load at its far end, and the power it loses.
#pragma once

#include <complex>

#include "feedline/line_presets.h"

namespace levy {

inline constexpr double kSpeedOfLight = 299'792'458.0;  // m/s

using Impedance = std::complex<double>;  // Ω

struct LineAtFrequency {
    Impedance characteristic;          // Z0 = √((R + jωL) / (G + jωC))
    std::complex<double> propagation;  // γ = α + jβ = √((R + jωL)(G + jωC)), per metre
};

// L and C from the nominal impedance and the velocity factor, as for a lossless line; R
// carries the matched loss of the conductors and G that of the dielectric, each at its
// low-loss value (α = R / 2Z0 + G·Z0 / 2). velocityFactor > 0, mhz > 0.
LineAtFrequency LineAt(const LineConstants& constants, double velocityFactor, double mhz);

// (ZL − Z0) / (ZL + Z0).
std::complex<double> LoadReflection(const LineAtFrequency& line, Impedance load);

// Zin = Z0 (ZL + Z0 tanh γl) / (Z0 + ZL tanh γl).
Impedance InputImpedance(const LineAtFrequency& line, Impedance load, double length);

// 10·log10(power into the line / power delivered to the load), for a load of positive
// resistance; the matched loss for a matched load. Exactly 0 on a lossless line, and never
// below 0.
double LineLossDb(const LineAtFrequency& line, Impedance load, double length);

// A line without R and G: its α is exactly 0.
bool IsLossless(const LineAtFrequency& line);

// A loss as the power ratio's rounding leaves it, made what a passive line can lose: 0 on a
// lossless line, and a rounding below 0 made 0. A NaN stays NaN, for the caller to catch.
double PassiveLossDb(const LineAtFrequency& line, double lossDb);

// The power a wave of unit amplitude and reflection Γ carries through the line's
// characteristic admittance, up to a constant: (1 − |Γ|²)·Re(1/Z0) + 2·Im(Γ)·Im(1/Z0).
double WavePower(const LineAtFrequency& line, std::complex<double> reflection);

}  // namespace levy
