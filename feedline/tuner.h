// SPDX-License-Identifier: GPL-3.0-or-later
// What the tuner sees at the end of the line, after an ideal balun, and whether it can
// match it.
#pragma once

#include <optional>

#include "feedline/line_model.h"

namespace levy {

enum class Balun {
    OneToOne,
    FourToOne,  // the tuner sees a quarter of the line's impedance
};

double ImpedanceRatio(Balun balun);

// The SWR of a 50 Ω transmitter's cable ending on the tuner's input.
inline constexpr double kTunerReference = 50.0;

// The tuner's range: R from rMin to rMax and |X| up to xMax, a common balanced manual
// tuner by default; and, when given, an SWR limit (automatic tuners) and a line-loss limit.
struct TunerLimits {
    double rMin = 10.0;
    double rMax = 1500.0;
    double xMax = 1500.0;
    std::optional<double> swrMax;
    std::optional<double> lossMaxDb;

    friend bool operator==(const TunerLimits&, const TunerLimits&) = default;
};

// The range's own rule, which the command line, the full model and the impedance tab hold
// to: every bound a number, resistances from 0 up with R max above R min, |X| max above 0.
bool ResistancesInOrder(double rMin, double rMax);
bool HoldsAsRange(const TunerLimits& limits);

struct TunerPoint {
    double resistance = 0.0;  // Ω, at the tuner
    double reactance = 0.0;
    double swr = 0.0;     // relative to 50 Ω; infinite without resistance
    double lossDb = 0.0;  // of the line
};

// Every quantity a number: an infinite SWR (no resistance at all) counts as not finite.
bool IsFinite(const TunerPoint& point);

// (1 + |Γ|) / (1 − |Γ|) with Γ = (Z − 50) / (Z + 50).
double StandingWaveRatio(Impedance z);

TunerPoint PointAtTuner(const LineAtFrequency& line, Impedance load, double length, Balun balun);

// Every limit met, each bound included.
bool Suits(const TunerPoint& point, const TunerLimits& limits);

// How far inside the limits the point is: the least of R / rMin, rMax / R, xMax / |X|,
// swrMax / SWR and lossMax / loss over the limits given. At least 1 when the point suits;
// the weakest band of a range is the one with the least.
double Margin(const TunerPoint& point, const TunerLimits& limits);

}  // namespace levy
