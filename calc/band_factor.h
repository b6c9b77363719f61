// The per-band test: how strongly one band sees the chosen impedance at one line length.
#pragma once

#include "calculation_state.h"

namespace levy {

// Reads ArmLength, WireVelocityFactor, LineLength, LineVelocityFactor, PiValue
// and Wavelength; writes Factor, truncated to two decimals in [0, 1].
// Throws CalculationError on a zero velocity factor or an overflow.
void ComputeFactor(CalculationState& state);

// A band matches when its factor reaches the threshold; NaN never does.
inline bool FactorMatches(const CalculationState& state) {
    return state.Factor >= state.Threshold;
}

// Throws the overflow fault unless value is finite: a non-finite result is
// exactly what the overflow, division-by-zero and invalid conditions leave behind.
double RequireFinite(double value);

}  // namespace levy
