// SPDX-License-Identifier: GPL-3.0-or-later
// The measured reflection at any frequency within the measured span, never beyond it.
#pragma once

#include <complex>
#include <optional>
#include <string>

#include "measured/touchstone.h"
#include "problems/problem.h"

namespace levy {

// S11 at hz, interpolated in its real and imaginary parts between the two measured points
// around it (docs/dev/measured.md says why); none outside the span. The span's ends admit
// the rounding of a frequency written in another unit (3.65 MHz against 3650 kHz).
std::optional<std::complex<double>> ReflectionAt(const Measurement& measurement, double hz);

// Two measured points too far apart to interpolate between with confidence: their reflections
// differ by more than this |ΔΓ| (the chord strays from the arc it stands for by more than an
// analyser's error), or they stand further apart than this fraction of the frequency (a
// doublet's resonance, Q about 10, may lie between them unseen). docs/dev/measured.md says why.
inline constexpr double kLargestInterpolatedReflectionStep = 0.25;
inline constexpr double kLargestInterpolatedFrequencyStep = 0.1;

struct SparseStretch {
    double hz = 0.0;
    double belowHz = 0.0;
    double aboveHz = 0.0;
    double reflectionStep = 0.0;  // |Γ(above) − Γ(below)|
};

// The two points around hz when they are too far apart by either rule; none at a measured
// frequency (nothing is interpolated there) and outside the span.
std::optional<SparseStretch> SparseStretchAt(const Measurement& measurement, double hz);

// Its warning: "à 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz : …".
Problem SparseProblem(const SparseStretch& stretch);

// Its clause, as the command line and its JSON write it.
std::string SparseClause(const SparseStretch& stretch);

// "3500 à 3800 kHz": the span as a message names it.
std::string SpanText(const Measurement& measurement);

}  // namespace levy
