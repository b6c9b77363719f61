// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/lossy_parts.h"

#include <cmath>
#include <numbers>

namespace levy {

double AngularFrequency(double mhz) {
    return 2.0 * std::numbers::pi * mhz * 1e6;
}

Impedance CapacitorImpedance(double pf, double mhz, double q) {
    const double reactance = 1.0 / (AngularFrequency(mhz) * pf * 1e-12);
    return {reactance / q, -reactance};
}

Impedance CoilImpedance(double uh, double mhz, double q) {
    const double reactance = AngularFrequency(mhz) * uh * 1e-6;
    return {reactance / q, reactance};
}

double PowerRatioDb(double inputPower, double loadPower) {
    if (!(loadPower > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(inputPower / loadPower);
}

}  // namespace levy
