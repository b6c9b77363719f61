// SPDX-License-Identifier: GPL-3.0-or-later
// What the tuner sees at the end of the line, after an ideal balun, and whether it can
// match it.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "feedline/line_model.h"

namespace levy {

enum class Balun {
    OneToOne,
    FourToOne,  // the tuner sees a quarter of the line's impedance
};

double ImpedanceRatio(Balun balun);

// A real balun: a transformer whose magnetising inductance, with the series resistance of its
// Q, shunts its secondary (the line's side). An infinite inductance is the ideal balun.
struct BalunCore {
    double selfUh = std::numeric_limits<double>::infinity();
    double q = std::numeric_limits<double>::infinity();

    bool IsIdeal() const { return !(selfUh < std::numeric_limits<double>::infinity()); }

    friend bool operator==(const BalunCore&, const BalunCore&) = default;
};

// Typical ferrite baluns, their figures' sources in docs/dev/tuner.md.
struct BalunPreset {
    std::string_view key;  // as the command line names it
    Balun ratio;
    BalunCore core;
};

// "courant-1-1": a 1:1 current balun; "tension-4-1": a 4:1 voltage balun.
std::span<const BalunPreset> BalunPresets();
const BalunPreset* FindBalunPreset(std::string_view key);

// The shunt's admittance at a frequency: exactly 0 for the ideal balun.
Impedance CoreAdmittance(const BalunCore& core, double mhz);

// The balun's loss, 10·log10(power into it / power into the line), given the line's input
// impedance and the shunt's admittance: 0 without a shunt.
double BalunLossDb(Impedance lineInput, Impedance coreAdmittance);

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
    double balunLossDb = 0.0;
    // What the line and the balun lose together, which the limits hold to.
    double LossBeforeTunerDb() const { return lossDb + balunLossDb; }
};

// Every quantity a number: an infinite SWR (no resistance at all) counts as not finite.
bool IsFinite(const TunerPoint& point);

// (1 + |Γ|) / (1 − |Γ|) with Γ = (Z − 50) / (Z + 50).
double StandingWaveRatio(Impedance z);

// The shunt, when not 0, taken into the impedance and the balun's loss.
TunerPoint PointAtTuner(const LineAtFrequency& line, Impedance load, double length, Balun balun,
                        Impedance coreAdmittance = 0.0);

// The line's input impedance seen through the balun, and the balun's loss.
struct ThroughBalun {
    Impedance atTuner;
    double lossDb = 0.0;
};
ThroughBalun ThroughCore(Impedance lineInput, Balun balun, Impedance coreAdmittance);

// Every limit met, each bound included.
bool Suits(const TunerPoint& point, const TunerLimits& limits);

// How far inside the limits the point is: the least of R / rMin, rMax / R, xMax / |X|,
// swrMax / SWR and lossMax / loss over the limits given. At least 1 when the point suits;
// the weakest band of a range is the one with the least.
double Margin(const TunerPoint& point, const TunerLimits& limits);

}  // namespace levy
