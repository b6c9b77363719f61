// SPDX-License-Identifier: GPL-3.0-or-later
// The factor of a column whose phase spans an interval (a whole band, uncertain velocity
// factors, or both): its least |sin| over that interval. One copy of its operations, which
// the analysis evaluates and the boundary engine predicts, so that both meet the same doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace levy {

// One pair of velocity factors at the interval's corners: the arm's term (arm / wire factor)
// and the line's factor.
struct PhaseCorner {
    double armTerm = 0.0;
    double lineFactor = 0.0;
};

// A column's wavelengths at its two edges, equal for a single frequency.
struct ColumnWavelengths {
    double low = 0.0;   // at the low frequency: the longer
    double high = 0.0;  // at the high frequency
};

struct PhaseSpan {
    double lowest = 0.0;
    double highest = 0.0;
};

inline constexpr PhaseSpan kEmptySpan{INFINITY, -INFINITY};

// The electrical length times 2 pi at one corner, formed as the report forms it.
inline double ScaledLength(const PhaseCorner& corner, double doubledPi, double lineLength) {
    const double electricalLength = corner.armTerm + lineLength / corner.lineFactor;
    return electricalLength * doubledPi;
}

// Widens span by one corner's phases at both edges, each handed to check (which throws on a
// fault) before it is used.
template <typename Check>
void WidenSpan(PhaseSpan& span, double scaledLength, ColumnWavelengths wavelengths, Check check) {
    for (double wavelength : {wavelengths.low, wavelengths.high}) {
        const double phase = scaledLength / wavelength;
        check(phase);
        span.lowest = std::min(span.lowest, phase);
        span.highest = std::max(span.highest, phase);
    }
}

// The phase is monotonic in each velocity factor and in the frequency, so over all of them
// it spans the interval between its least and greatest values at the corners.
template <typename Check>
PhaseSpan SpanOfPhases(std::span<const PhaseCorner> corners, double doubledPi,
                       ColumnWavelengths wavelengths, double lineLength, Check check) {
    PhaseSpan span = kEmptySpan;
    for (const PhaseCorner& corner : corners) {
        WidenSpan(span, ScaledLength(corner, doubledPi, lineLength), wavelengths, check);
    }
    return span;
}

// The least |sin| over the phases from low to high: 0 when the sine vanishes between them,
// otherwise the smaller of its magnitudes at the two ends.
inline double LeastSineMagnitude(double lowPhase, double highPhase) {
    if (lowPhase == highPhase) {
        return std::fabs(std::sin(lowPhase));
    }
    // The true pi here: it is where the sine itself vanishes.
    const double firstMultiple = std::ceil(lowPhase / std::numbers::pi);
    if (firstMultiple * std::numbers::pi <= highPhase) {
        return 0.0;
    }
    return std::min(std::fabs(std::sin(lowPhase)), std::fabs(std::sin(highPhase)));
}

}  // namespace levy
