// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/l_network.h"

#include <algorithm>
#include <cmath>

#include "feedline/tuner.h"
#include "tuner/part_stress.h"

namespace levy {
namespace {

constexpr int kLastStep = (1 << kLRelays) - 1;

// 1 / z for a finite z other than 0, without the library's care for infinities.
Impedance Inverse(Impedance z) {
    return std::conj(z) / std::norm(z);
}

// A capacitor of 0 pF is no capacitor: no admittance at all.
Impedance CapacitorAdmittance(double pf, double mhz, double q) {
    if (pf <= 0.0) {
        return 0.0;
    }
    return Inverse(CapacitorImpedance(pf, mhz, q));
}

double LOf(const LNetwork& network, int steps) {
    return network.LStepUh() * steps;
}

double COf(const LNetwork& network, int steps) {
    return network.CStepPf() * steps;
}

// The input impedance and the power ratio for a unit current (line side) or a unit voltage
// (transmitter side) at the input.
struct LResult {
    Impedance input;
    double inputPower = 0.0;
    double loadPower = 0.0;
};

LResult Evaluate(const LNetwork& network, double mhz, const LSetting& setting, Impedance load) {
    const Impedance coil = CoilImpedance(LOf(network, setting.lSteps), mhz, network.coilQ);
    const Impedance shunt =
        CapacitorAdmittance(COf(network, setting.cSteps), mhz, network.capacitorQ);
    if (setting.side == CapacitorSide::Line) {
        const Impedance node = Inverse(Inverse(load) + shunt);
        const Impedance input = coil + node;
        return {input, input.real(), std::norm(node) * Inverse(load).real()};
    }
    const Impedance branch = Inverse(load + coil);
    const Impedance inputAdmittance = shunt + branch;
    return {Inverse(inputAdmittance), inputAdmittance.real(), std::norm(branch) * load.real()};
}

void Consider(const LNetwork& network, double mhz, const LSetting& setting, Impedance load,
              std::optional<LMatch>& best, bool& admissible) {
    const LResult result = Evaluate(network, mhz, setting, load);
    // SWR ≤ S is |Z − 50| ≤ g |Z + 50| with g = (S − 1) / (S + 1).
    const double g = (network.swrMax - 1.0) / (network.swrMax + 1.0);
    const Impedance z = result.input;
    admissible = std::norm(z - kTunerReference) <= g * g * std::norm(z + kTunerReference);
    if (!admissible) {
        return;
    }
    // Beyond a rating the setting is no match, yet the scan goes on past it.
    if (network.power.ratings.Any() &&
        WorstExcess(StressL(network, mhz, setting, load, network.power.watts),
                    network.power.ratings)
                .ratio > 1.0) {
        return;
    }
    // The ratio for now, its decibels once the best is known.
    const double ratio = result.inputPower / result.loadPower;
    if (!best || ratio < best->lossDb) {
        best = LMatch{setting, LOf(network, setting.lSteps), COf(network, setting.cSteps),
                      StandingWaveRatio(z), ratio};
    }
}

// From `start`, one way, while admissible; two steps past the start at least, for the
// rounding of the trough.
void ScanCapacitor(const LNetwork& network, double mhz, LSetting setting, int start, int way,
                   Impedance load, std::optional<LMatch>& best) {
    for (int steps = start; steps >= 0 && steps <= kLastStep; steps += way) {
        setting.cSteps = steps;
        bool admissible = false;
        Consider(network, mhz, setting, load, best, admissible);
        if (!admissible && std::abs(steps - start) >= 2) {
            return;
        }
    }
}

// The capacitor's step nearest to cancelling the susceptance `susceptance` (siemens).
int CancellingStep(const LNetwork& network, double mhz, double susceptance) {
    const double stepSiemens = AngularFrequency(mhz) * network.CStepPf() * 1e-12;
    if (!(stepSiemens > 0.0)) {
        return 0;
    }
    const double steps = std::round(-susceptance / stepSiemens);
    return static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(kLastStep)));
}

// The node's susceptance B that brings the input nearest 50 Ω with the coil fixed, the
// capacitor's loss aside: Γ = ((Zc − 50)(G + jB) + 1) / ((Zc + 50)(G + jB) + 1) is a
// Möbius map of B, |Γ|² a ratio of two quadratics in B whose turning points solve a
// quadratic; the lower of the two.
double TroughSusceptance(Impedance coil, double g) {
    const std::complex<double> j(0.0, 1.0);
    const std::complex<double> alpha = j * (coil - 50.0);
    const std::complex<double> beta = (coil - 50.0) * g + 1.0;
    const std::complex<double> gamma = j * (coil + 50.0);
    const std::complex<double> delta = (coil + 50.0) * g + 1.0;
    const double a1 = std::norm(alpha);
    const double b1 = 2.0 * (alpha * std::conj(beta)).real();
    const double c1 = std::norm(beta);
    const double a2 = std::norm(gamma);
    const double b2 = 2.0 * (gamma * std::conj(delta)).real();
    const double c2 = std::norm(delta);
    const auto ratio = [&](double b) {
        return (a1 * b * b + b1 * b + c1) / (a2 * b * b + b2 * b + c2);
    };
    const double qa = a1 * b2 - a2 * b1;
    const double qb = 2.0 * (a1 * c2 - a2 * c1);
    const double qc = b1 * c2 - b2 * c1;
    if (qa == 0.0) {
        return qb != 0.0 ? -qc / qb : 0.0;
    }
    const double discriminant = qb * qb - 4.0 * qa * qc;
    if (!(discriminant >= 0.0)) {
        return 0.0;
    }
    const double root = std::sqrt(discriminant);
    const double first = (-qb + root) / (2.0 * qa);
    const double second = (-qb - root) / (2.0 * qa);
    return ratio(first) <= ratio(second) ? first : second;
}

}  // namespace

double LNetwork::LStepUh() const {
    return lMaxUh / kLastStep;
}

double LNetwork::CStepPf() const {
    return cMaxPf / kLastStep;
}

std::string_view SideKey(CapacitorSide side) {
    return side == CapacitorSide::Transmitter ? "emetteur" : "ligne";
}

Impedance LInputImpedance(const LNetwork& network, double mhz, const LSetting& setting,
                          Impedance load) {
    return Evaluate(network, mhz, setting, load).input;
}

double LLossDb(const LNetwork& network, double mhz, const LSetting& setting, Impedance load) {
    const LResult result = Evaluate(network, mhz, setting, load);
    return PowerRatioDb(result.inputPower, result.loadPower);
}

std::optional<LMatch> MatchL(const LNetwork& network, double mhz, Impedance load) {
    std::optional<LMatch> best;
    if (!(load.real() > 0.0 && std::isfinite(load.real()) && std::isfinite(load.imag()))) {
        return best;
    }
    const Impedance admittance = Inverse(load);
    for (int lSteps = 0; lSteps <= kLastStep; ++lSteps) {
        const Impedance coil = CoilImpedance(LOf(network, lSteps), mhz, network.coilQ);
        // Transmitter side: the trough is where the capacitor cancels the susceptance.
        const LSetting transmitter{lSteps, 0, CapacitorSide::Transmitter};
        const int start = CancellingStep(network, mhz, Inverse(load + coil).imag());
        ScanCapacitor(network, mhz, transmitter, start, 1, load, best);
        ScanCapacitor(network, mhz, transmitter, start - 1, -1, load, best);
        const LSetting line{lSteps, 0, CapacitorSide::Line};
        const double wanted = TroughSusceptance(coil, admittance.real());
        const int lineStart = CancellingStep(network, mhz, admittance.imag() - wanted);
        ScanCapacitor(network, mhz, line, lineStart, 1, load, best);
        ScanCapacitor(network, mhz, line, lineStart - 1, -1, load, best);
    }
    if (best) {
        // A ratio a rounding below 1 is no gain: a passive network loses 0 dB at the least.
        best->lossDb = std::max(0.0, 10.0 * std::log10(best->lossDb));
    }
    return best;
}

}  // namespace levy
