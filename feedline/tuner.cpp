// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedline/tuner.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
           std::isfinite(point.swr) && std::isfinite(point.lossDb);
}

double StandingWaveRatio(Impedance z) {
    const double reflection = std::abs((z - kTunerReference) / (z + kTunerReference));
    if (!(reflection < 1.0)) {
        return kInfinity;
    }
    return (1.0 + reflection) / (1.0 - reflection);
}

TunerPoint PointAtTuner(const LineAtFrequency& line, Impedance load, double length, Balun balun) {
    const Impedance atTuner = InputImpedance(line, load, length) / ImpedanceRatio(balun);
    return {atTuner.real(), atTuner.imag(), StandingWaveRatio(atTuner),
            LineLossDb(line, load, length)};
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
           (!limits.lossMaxDb || point.lossDb <= *limits.lossMaxDb);
}

double Margin(const TunerPoint& point, const TunerLimits& limits) {
    double margin =
        std::min({Ratio(point.resistance, limits.rMin), Ratio(limits.rMax, point.resistance),
                  Ratio(limits.xMax, std::fabs(point.reactance))});
    if (limits.swrMax) {
        margin = std::min(margin, Ratio(*limits.swrMax, point.swr));
    }
    if (limits.lossMaxDb) {
        margin = std::min(margin, Ratio(*limits.lossMaxDb, point.lossDb));
    }
    return margin;
}

}  // namespace levy
