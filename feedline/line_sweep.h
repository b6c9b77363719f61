// SPDX-License-Identifier: GPL-3.0-or-later
// One frequency's load seen through every examined line length at once: which lengths the
// tuner can match, fast enough for a hundred thousand lengths on every band.
#pragma once

#include <complex>
#include <span>

#include "feedline/tuner.h"

namespace levy {

class LineSweep {
public:
    // coreAdmittance: a real balun's shunt at this frequency (CoreAdmittance), 0 for the
    // ideal one, whose arithmetic is then exactly what it always was.
    LineSweep(const LineAtFrequency& line, Impedance load, Balun balun,
              Impedance coreAdmittance = 0.0);

    // Exactly, at any length.
    TunerPoint At(double length) const;

    // Clears suits[i] wherever lengths[i] does not meet the limits; leaves the others.
    // The lengths are the examined ones, each 0.1 m beyond the one before: every 64th
    // length has its own exact phase, and those between step from it by exactly 0.1 m,
    // which the running sum of the lengths misses by far less than a micrometre.
    // Returns whether every point there is finite (IsFinite), which the same arithmetic
    // tells at little cost: R and X finite, R above 0, and a finite positive power.
    bool ClearUnsuitable(std::span<const double> lengths, const TunerLimits& limits,
                         std::span<unsigned char> suits) const;

    // The points at the same lengths, computed the same way; points.size() == lengths.size().
    void PointsAlong(std::span<const double> lengths, std::span<TunerPoint> points) const;

    // Only R and X at the tuner, and the power ratio of the line as a factor (10^(loss/10)),
    // the same way without a transcendental function per length: what a tuner network's
    // map needs, the balun's loss in the factor. Each span as long as lengths.
    void ImpedancesAlong(std::span<const double> lengths, std::span<Impedance> atTuner,
                         std::span<double> lossFactors) const;

private:
    // Through a real balun: the points as PointsAlong makes them, held to the limits.
    bool ClearThroughCore(std::span<const double> lengths, const TunerLimits& limits,
                          std::span<unsigned char> suits) const;

    template <bool kSwrLimit, bool kLossLimit>
    bool ClearWith(std::span<const double> lengths, const TunerLimits& limits,
                   std::span<unsigned char> suits) const;

    LineAtFrequency line_;
    Impedance load_;
    Balun balun_;
    Impedance coreAdmittance_;
    std::complex<double> loadReflection_;
    double loadPower_;
};

}  // namespace levy
