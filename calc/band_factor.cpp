#include "band_factor.h"

#include <cmath>

#include "calculation_error.h"

namespace levy {
namespace {

constexpr double kTruncationScale = 100.0;

[[noreturn]] void RaiseFactorFault(const CalculationState& state) {
    if (state.WireVelocityFactor == 0.0) {
        throw CalculationError(Fault::WireVelocityFactorZero);
    }
    if (state.LineVelocityFactor == 0.0) {
        throw CalculationError(Fault::LineVelocityFactorZero);
    }
    throw CalculationError(Fault::Overflow);
}

// Inputs are always finite, so a non-finite value here means one of the
// divisions by a velocity factor or the products overflowed or divided by zero.
void CheckArithmetic(const CalculationState& state, double value) {
    if (!std::isfinite(value)) {
        RaiseFactorFault(state);
    }
}

}  // namespace

double RequireFinite(double value) {
    if (!std::isfinite(value)) {
        throw CalculationError(Fault::Overflow);
    }
    return value;
}

void ComputeFactor(CalculationState& state) {
    const double electricalLength = state.ArmLength / state.WireVelocityFactor +
                                    state.LineLength / state.LineVelocityFactor;
    const double phase = (electricalLength * (state.PiValue + state.PiValue)) / state.Wavelength;
    CheckArithmetic(state, phase);
    state.Factor = std::fabs(std::sin(phase));
    CheckArithmetic(state, state.Factor);
    const double scaled = state.Factor * kTruncationScale;
    CheckArithmetic(state, scaled);
    state.Factor = std::floor(scaled) / kTruncationScale;
    CheckArithmetic(state, state.Factor);
}

}  // namespace levy
