// SPDX-License-Identifier: GPL-3.0-or-later
// From what the analyser saw at the shack end of a known line back to the feed point, and
// the spread of answers that the measurement's and the line's uncertainties allow.
#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "feedline/line_model.h"

namespace levy {

inline constexpr double kDefaultReflectionUncertainty = 0.01;  // |ΔS11|

// R0 (1 + Γ) / (1 − Γ); infinite for an open circuit.
Impedance ImpedanceOfReflection(std::complex<double> reflection, double referenceOhms);

// The load that, at the far end of length metres of line, shows the analyser reflection
// (relative to referenceOhms); at length 0 the measured impedance itself. Worked in
// reflections rather than through tanh(−γl), so that an open end stays exact. None when
// the answer is an open circuit, or not finite. A negative resistance is given back: the
// caller tells the user that the measurement and the line do not agree.
std::optional<Impedance> FeedPointBehind(std::complex<double> reflection, double referenceOhms,
                                         const LineAtFrequency& line, double length);

// The reflection itself, then eight points on the circle of radius around it, 45° apart
// from 0°, each brought back within the unit circle: a passive load's range.
std::vector<std::complex<double>> ReflectionsAround(std::complex<double> reflection, double radius);

// The nominal impedance alone, or also one uncertainty below and one above it.
std::vector<double> LineImpedancesAround(double nominal, double uncertainty);

}  // namespace levy
