// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedline/tuner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace levy {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// limit / value, infinite when the value is 0 or below: nothing to fear from it.
double Ratio(double limit, double value) {
    return value <= 0.0 ? kInfinity : limit / value;
}

}  // namespace

double ImpedanceRatio(Balun balun) {
    return balun == Balun::FourToOne ? 4.0 : 1.0;
}

bool IsFinite(const TunerPoint& point) {
    return std::isfinite(point.resistance) && std::isfinite(point.reactance) &&
           std::isfinite(point.swr) && std::isfinite(point.lossDb) &&
           std::isfinite(point.balunLossDb);
}

double StandingWaveRatio(Impedance z) {
    const double reflection = std::abs((z - kTunerReference) / (z + kTunerReference));
    if (!(reflection < 1.0)) {
        return kInfinity;
    }
    return (1.0 + reflection) / (1.0 - reflection);
}

namespace {

// The 1:1 current balun's windings carry the line's current both ways round the core, whose
// flux cancels: only an imbalance sees the core, so its shunt is some tens of kilohms. The
// 4:1 voltage balun's winding is across the tuner's side, its inductance four times larger
// seen from the line's side, and #43 ferrite's Q about 1.5.
constexpr std::array<BalunPreset, 2> kBalunPresets = {{
    {"courant-1-1", Balun::OneToOne, {2000.0, 1.0}},
    {"tension-4-1", Balun::FourToOne, {200.0, 1.5}},
}};

}  // namespace

std::span<const BalunPreset> BalunPresets() {
    return kBalunPresets;
}

const BalunPreset* FindBalunPreset(std::string_view key) {
    for (const BalunPreset& preset : kBalunPresets) {
        if (preset.key == key) {
            return &preset;
        }
    }
    return nullptr;
}

Impedance CoreAdmittance(const BalunCore& core, double mhz) {
    if (core.IsIdeal()) {
        return 0.0;
    }
    const double reactance = 2.0 * std::numbers::pi * mhz * 1e6 * core.selfUh * 1e-6;
    return 1.0 / Impedance(reactance / core.q, reactance);
}

// With the same voltage across the line and the shunt, the powers are as the conductances.
double BalunLossDb(Impedance lineInput, Impedance coreAdmittance) {
    const double line = (1.0 / lineInput).real();
    return 10.0 * std::log10((line + coreAdmittance.real()) / line);
}

ThroughBalun ThroughCore(Impedance lineInput, Balun balun, Impedance coreAdmittance) {
    const Impedance secondary = 1.0 / (1.0 / lineInput + coreAdmittance);
    return {secondary / ImpedanceRatio(balun), BalunLossDb(lineInput, coreAdmittance)};
}

// An ideal balun exactly as it always was: no shunt to take in.
TunerPoint PointAtTuner(const LineAtFrequency& line, Impedance load, double length, Balun balun,
                        Impedance coreAdmittance) {
    const Impedance lineInput = InputImpedance(line, load, length);
    if (coreAdmittance == 0.0) {
        const Impedance atTuner = lineInput / ImpedanceRatio(balun);
        return {atTuner.real(), atTuner.imag(), StandingWaveRatio(atTuner),
                LineLossDb(line, load, length)};
    }
    const ThroughBalun through = ThroughCore(lineInput, balun, coreAdmittance);
    return {through.atTuner.real(), through.atTuner.imag(), StandingWaveRatio(through.atTuner),
            LineLossDb(line, load, length), through.lossDb};
}

bool ResistancesInOrder(double rMin, double rMax) {
    return std::isfinite(rMin) && std::isfinite(rMax) && rMin >= 0.0 && rMin < rMax;
}

bool HoldsAsRange(const TunerLimits& limits) {
    return ResistancesInOrder(limits.rMin, limits.rMax) && std::isfinite(limits.xMax) &&
           limits.xMax > 0.0;
}

bool Suits(const TunerPoint& point, const TunerLimits& limits) {
    return point.resistance >= limits.rMin && point.resistance <= limits.rMax &&
           std::fabs(point.reactance) <= limits.xMax &&
           (!limits.swrMax || point.swr <= *limits.swrMax) &&
           (!limits.lossMaxDb || point.LossBeforeTunerDb() <= *limits.lossMaxDb);
}

double Margin(const TunerPoint& point, const TunerLimits& limits) {
    double margin =
        std::min({Ratio(point.resistance, limits.rMin), Ratio(limits.rMax, point.resistance),
                  Ratio(limits.xMax, std::fabs(point.reactance))});
    if (limits.swrMax) {
        margin = std::min(margin, Ratio(*limits.swrMax, point.swr));
    }
    if (limits.lossMaxDb) {
        margin = std::min(margin, Ratio(*limits.lossMaxDb, point.LossBeforeTunerDb()));
    }
    return margin;
}

}  // namespace levy
