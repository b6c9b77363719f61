// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/band_factor.h"

#include "calc/calculation_error.h"

namespace levy {

void RaiseFactorFault(const CalculationState& state) {
    if (state.WireVelocityFactor == 0.0) {
        throw CalculationError(Fault::WireVelocityFactorZero);
    }
    if (state.LineVelocityFactor == 0.0) {
        throw CalculationError(Fault::LineVelocityFactorZero);
    }
    throw CalculationError(Fault::Overflow);
}

void RaiseOverflow() {
    throw CalculationError(Fault::Overflow);
}

void ComputeFactor(CalculationState& state) {
    const double electricalLength =
        state.ArmLength / state.WireVelocityFactor + state.LineLength / state.LineVelocityFactor;
    state.Factor = TruncatedFactor(
        state, (electricalLength * (state.PiValue + state.PiValue)) / state.Wavelength);
}

}  // namespace levy
