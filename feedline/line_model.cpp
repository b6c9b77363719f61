// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedline/line_model.h"

#include <cmath>
#include <numbers>

namespace levy {
namespace {

// Nepers per metre from dB per 100 m.
double NepersPerMetre(double dbPer100m) {
    return dbPer100m * std::numbers::ln10 / 20.0 / 100.0;
}

}  // namespace

LineAtFrequency LineAt(const LineConstants& constants, double velocityFactor, double mhz) {
    const double omega = 2.0 * std::numbers::pi * mhz * 1e6;
    const double speed = velocityFactor * kSpeedOfLight;
    const double inductance = constants.impedance / speed;
    const double capacitance = 1.0 / (constants.impedance * speed);
    const double resistance =
        2.0 * constants.impedance * NepersPerMetre(constants.loss.ConductorDb(mhz));
    const double conductance =
        2.0 * NepersPerMetre(constants.loss.DielectricDb(mhz)) / constants.impedance;
    const std::complex<double> series(resistance, omega * inductance);
    const std::complex<double> shunt(conductance, omega * capacitance);
    return {std::sqrt(series / shunt), std::sqrt(series * shunt)};
}

std::complex<double> LoadReflection(const LineAtFrequency& line, Impedance load) {
    return (load - line.characteristic) / (load + line.characteristic);
}

Impedance InputImpedance(const LineAtFrequency& line, Impedance load, double length) {
    const Impedance z0 = line.characteristic;
    const std::complex<double> t = std::tanh(line.propagation * length);
    return z0 * (load + z0 * t) / (z0 + load * t);
}

double WavePower(const LineAtFrequency& line, std::complex<double> reflection) {
    const std::complex<double> admittance = 1.0 / line.characteristic;
    return (1.0 - std::norm(reflection)) * admittance.real() +
           2.0 * reflection.imag() * admittance.imag();
}

// With the wave of unit amplitude at the load, the wave at the input is e^{γl} times larger
// and its reflection Γ e^{-2γl}: the ratio of the powers is e^{2αl} times that of their
// WavePower, which stays finite however long and lossy the line.
double LineLossDb(const LineAtFrequency& line, Impedance load, double length) {
    const std::complex<double> atLoad = LoadReflection(line, load);
    const std::complex<double> atInput = atLoad * std::exp(-2.0 * line.propagation * length);
    const double attenuationDb = 20.0 * line.propagation.real() * length / std::numbers::ln10;
    return PassiveLossDb(line, attenuationDb + 10.0 * std::log10(WavePower(line, atInput) /
                                                                 WavePower(line, atLoad)));
}

bool IsLossless(const LineAtFrequency& line) {
    return line.propagation.real() == 0.0;
}

// The ratio of two powers that are equal on a lossless line comes out a few units of the
// last place either side of 1: printed, that is -0.00 dB, and a loss limit divided by it
// is a margin of -10^15.
double PassiveLossDb(const LineAtFrequency& line, double lossDb) {
    if (IsLossless(line)) {
        return 0.0;
    }
    return lossDb < 0.0 ? 0.0 : lossDb;
}

}  // namespace levy
