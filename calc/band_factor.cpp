// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/band_factor.h"

#include "calc/calculation_error.h"

namespace levy {

void RaiseFactorFault(const CalculationState& state) {
    if (state.wireVelocityFactor == 0.0) {
        throw CalculationError(Fault::WireVelocityFactorZero);
    }
    if (state.lineVelocityFactor == 0.0) {
        throw CalculationError(Fault::LineVelocityFactorZero);
    }
    throw CalculationError(Fault::Overflow);
}

void RaiseOverflow() {
    throw CalculationError(Fault::Overflow);
}

void ComputeFactor(CalculationState& state) {
    const double electricalLength =
        state.armLength / state.wireVelocityFactor + state.lineLength / state.lineVelocityFactor;
    state.factor = TruncatedFactor(
        state, (electricalLength * (state.piValue + state.piValue)) / state.wavelength);
}

}  // namespace levy
