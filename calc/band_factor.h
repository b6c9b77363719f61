// SPDX-License-Identifier: GPL-3.0-or-later
// The per-band test: how strongly one band sees the chosen impedance at one line length.
#pragma once

#include <cmath>

#include "calc/calculation_state.h"

namespace levy {

// Reads armLength, wireVelocityFactor, lineLength, lineVelocityFactor, piValue
// and wavelength; writes factor, truncated to two decimals in [0, 1].
// Throws CalculationError on a zero velocity factor or an overflow.
void ComputeFactor(CalculationState& state);

// A band matches when its factor reaches the threshold; NaN never does.
inline bool FactorMatches(const CalculationState& state) {
    return state.factor >= state.threshold;
}

[[noreturn]] void RaiseOverflow();

// Throws the overflow fault unless value is finite: a non-finite result is
// exactly what the overflow, division-by-zero and invalid conditions leave behind.
inline double RequireFinite(double value) {
    if (!std::isfinite(value)) {
        RaiseOverflow();
    }
    return value;
}

// The fault a non-finite intermediate of the factor stands for: a zero velocity
// factor when there is one (the wire's first), an overflow otherwise.
[[noreturn]] void RaiseFactorFault(const CalculationState& state);

// Inputs are always finite, so only the divisions by a velocity factor, by the
// wavelength, or an overflowing product can leave a non-finite value here.
inline void CheckFactorArithmetic(const CalculationState& state, double value) {
    if (!std::isfinite(value)) {
        RaiseFactorFault(state);
    }
}

// |sin| of a phase truncated to two decimals; state is read only to name a fault.
inline double TruncatedMagnitude(const CalculationState& state, double magnitude) {
    constexpr double kTruncationScale = 100.0;
    CheckFactorArithmetic(state, magnitude);
    const double scaled = magnitude * kTruncationScale;
    CheckFactorArithmetic(state, scaled);
    const double factor = std::floor(scaled) / kTruncationScale;
    CheckFactorArithmetic(state, factor);
    return factor;
}

// The second half of ComputeFactor, from the phase on: |sin|, truncated to two decimals.
// The scan calls it with the length terms it has already formed, in the same order, for
// every band; state is read only to name a fault.
inline double TruncatedFactor(const CalculationState& state, double phase) {
    CheckFactorArithmetic(state, phase);
    return TruncatedMagnitude(state, std::fabs(std::sin(phase)));
}

}  // namespace levy
