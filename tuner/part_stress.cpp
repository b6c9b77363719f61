// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/part_stress.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace levy {
namespace {

// An r.m.s. current through an impedance: the part's peaks and what it burns.
PartStress StressOf(Impedance part, double rmsAmps) {
    // Peaks are √2 times the r.m.s. value, while the heat takes the r.m.s. current squared times
    // the series resistance. 2 A r.m.s. through 1 − j100 Ω gives about 283 V and 2.83 A peak, and
    // 4 W.
    return {std::numbers::sqrt2 * rmsAmps * std::abs(part), std::numbers::sqrt2 * rmsAmps,
            rmsAmps * rmsAmps * part.real()};
}

// The same from the r.m.s. voltage across it.
PartStress StressAcross(Impedance part, double rmsVolts) {
    // Divides by |part|, so the impedance must not be 0.
    return StressOf(part, rmsVolts / std::abs(part));
}

void KeepWorse(RatingExcess& worst, RatedPart part, double peak,
               const std::optional<double>& rating) {
    // A part without a rating never enters the comparison, whatever its peak.
    if (!rating) {
        return;
    }
    // A rating of 0 or less counts as infinitely exceeded, which also avoids dividing by 0.
    const double ratio = *rating > 0.0 ? peak / *rating : std::numeric_limits<double>::infinity();
    // The first rated part is taken even at a ratio of 0; after that only a strictly greater ratio
    // replaces it, so a tie keeps the earlier part.
    if (worst.part == RatedPart::None || ratio > worst.ratio) {
        worst = {part, ratio};
    }
}

}  // namespace

// The input's current sets the power: P = |I|² Re(Z_in).
TStress StressT(const TNetwork& network, double mhz, const TSetting& setting, Impedance load,
                double watts) {
    const Impedance c1 = CapacitorImpedance(setting.c1Pf, mhz, network.capacitorQ);
    const Impedance c2 = CapacitorImpedance(setting.c2Pf, mhz, network.capacitorQ);
    const Impedance coil = CoilImpedance(setting.lUh, mhz, network.coilQ);
    // C2 and the load in series, in parallel with the coil to ground; C1 then leads from the input
    // to that node.
    const Impedance branch = load + c2;
    const Impedance node = 1.0 / (1.0 / branch + 1.0 / coil);
    const Impedance input = node + c1;
    const double inputAmps = std::sqrt(watts / input.real());
    const double nodeVolts = inputAmps * std::abs(node);
    const double branchAmps = nodeVolts / std::abs(branch);
    TStress stress;
    stress.c1 = StressOf(c1, inputAmps);
    stress.coil = StressAcross(coil, nodeVolts);
    stress.c2 = StressOf(c2, branchAmps);
    stress.linePeakVolts = std::numbers::sqrt2 * branchAmps * std::abs(load);
    return stress;
}

// The same circuit as Evaluate in l_network.cpp, scaled to the real power; the two must stay in
// step, since Consider judges one setting by both.
LStress StressL(const LNetwork& network, double mhz, const LSetting& setting, Impedance load,
                double watts) {
    const Impedance coil = CoilImpedance(network.LStepUh() * setting.lSteps, mhz, network.coilQ);
    const double pf = network.CStepPf() * setting.cSteps;
    // A capacitor of 0 pF carries nothing and holds the voltage of its node.
    const bool noCapacitor = !(pf > 0.0);
    const Impedance capacitor =
        noCapacitor ? Impedance(0.0, -1.0) : CapacitorImpedance(pf, mhz, network.capacitorQ);
    const Impedance capacitorAdmittance = noCapacitor ? Impedance(0.0) : 1.0 / capacitor;
    LStress stress;
    if (setting.side == CapacitorSide::Line) {
        const Impedance node = 1.0 / (1.0 / load + capacitorAdmittance);
        const Impedance input = coil + node;
        const double inputAmps = std::sqrt(watts / input.real());
        const double nodeVolts = inputAmps * std::abs(node);
        // Taken from the current, so a coil of 0 steps gets 0 V rather than a division by 0.
        stress.coil = StressOf(coil, inputAmps);
        stress.capacitor = StressAcross(capacitor, nodeVolts);
        stress.linePeakVolts = std::numbers::sqrt2 * nodeVolts;
    } else {
        const Impedance branch = load + coil;
        const Impedance inputAdmittance = capacitorAdmittance + 1.0 / branch;
        // Here the voltage sets the power, P = |V|² Re(Y): 100 W into 0.02 S is 70.7 V r.m.s.,
        // hence 100 V peak on the capacitor.
        const double inputVolts = std::sqrt(watts / inputAdmittance.real());
        const double branchAmps = inputVolts / std::abs(branch);
        stress.coil = StressOf(coil, branchAmps);
        stress.capacitor = StressAcross(capacitor, inputVolts);
        stress.linePeakVolts = std::numbers::sqrt2 * branchAmps * std::abs(load);
    }
    if (noCapacitor) {
        stress.capacitor.peakAmps = 0.0;
        stress.capacitor.watts = 0.0;
    }
    return stress;
}

std::string_view RatedPartKey(RatedPart part) {
    switch (part) {
        case RatedPart::C1:
            return "c1";
        case RatedPart::C2:
            return "c2";
        case RatedPart::Capacitor:
            return "c";
        case RatedPart::CoilVoltage:
            return "self_tension";
        case RatedPart::CoilCurrent:
            return "self_courant";
        case RatedPart::None:
            break;
    }
    return "";
}

RatingExcess WorstExcess(const TStress& stress, const PartRatings& ratings) {
    RatingExcess worst;
    // Both capacitors are held to the one voltage rating.
    KeepWorse(worst, RatedPart::C1, stress.c1.peakVolts, ratings.capacitorVolts);
    KeepWorse(worst, RatedPart::C2, stress.c2.peakVolts, ratings.capacitorVolts);
    KeepWorse(worst, RatedPart::CoilVoltage, stress.coil.peakVolts, ratings.coilVolts);
    KeepWorse(worst, RatedPart::CoilCurrent, stress.coil.peakAmps, ratings.coilAmps);
    return worst;
}

RatingExcess WorstExcess(const LStress& stress, const PartRatings& ratings) {
    RatingExcess worst;
    // With 500 V ratings, 600 V on the capacitor gives 1.2 and 650 V on the coil 1.3, so the
    // coil's voltage is returned; MatchL drops a setting whose ratio is above 1.
    KeepWorse(worst, RatedPart::Capacitor, stress.capacitor.peakVolts, ratings.capacitorVolts);
    KeepWorse(worst, RatedPart::CoilVoltage, stress.coil.peakVolts, ratings.coilVolts);
    KeepWorse(worst, RatedPart::CoilCurrent, stress.coil.peakAmps, ratings.coilAmps);
    return worst;
}

}  // namespace levy
