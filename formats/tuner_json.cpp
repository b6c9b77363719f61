// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tuner_json.h"

#include "formats/fixed_decimals.h"

#include <cmath>

namespace levy {
namespace {

using nlohmann::ordered_json;

ordered_json RangeJson(const PartRange& range) {
    return {{"min", range.min}, {"max", range.max}};
}

// Peaks in volts and amperes, and the power a part burns, to what a ham reads of them.
double Volts(double value) {
    return RoundedToDecimals(value, 0);
}

double Amps(double value) {
    return RoundedToDecimals(value, 2);
}

double Watts(double value) {
    return RoundedToDecimals(value, 2);
}

ordered_json SettingJson(const TunerCheck& check) {
    if (!check.match) {
        return nullptr;
    }
    const NetworkMatch& match = *check.match;
    if (match.kind == TunerKind::T) {
        const TStress& s = match.tStress;
        return {{"c1_pf", RoundedToDecimals(match.t.c1Pf, 1)},
                {"l_uh", RoundedToDecimals(match.t.lUh, 3)},
                {"c2_pf", RoundedToDecimals(match.t.c2Pf, 1)},
                {"tension_c2_v", RoundedToDecimals(match.c2PeakVolts, 0)},
                {"tension_c1_v", Volts(s.c1.peakVolts)},
                {"tension_self_v", Volts(s.coil.peakVolts)},
                {"tension_ligne_v", Volts(s.linePeakVolts)},
                {"courant_c1_a", Amps(s.c1.peakAmps)},
                {"courant_self_a", Amps(s.coil.peakAmps)},
                {"courant_c2_a", Amps(s.c2.peakAmps)},
                {"puissance_c1_w", Watts(s.c1.watts)},
                {"puissance_self_w", Watts(s.coil.watts)},
                {"puissance_c2_w", Watts(s.c2.watts)}};
    }
    const LStress& s = match.lStress;
    return {{"l_uh", RoundedToDecimals(match.l.lUh, 3)},
            {"c_pf", RoundedToDecimals(match.l.cPf, 1)},
            {"cote", std::string(SideKey(match.l.setting.side))},
            {"tension_self_v", Volts(s.coil.peakVolts)},
            {"tension_c_v", Volts(s.capacitor.peakVolts)},
            {"tension_ligne_v", Volts(s.linePeakVolts)},
            {"courant_self_a", Amps(s.coil.peakAmps)},
            {"courant_c_a", Amps(s.capacitor.peakAmps)},
            {"puissance_self_w", Watts(s.coil.watts)},
            {"puissance_c_w", Watts(s.capacitor.watts)}};
}

ordered_json OptionalJson(const std::optional<double>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

}  // namespace

ordered_json TunerJson(const FullModelRequest& request) {
    const TunerChoice& network = request.network;
    if (network.kind == TunerKind::T) {
        return {{"type", "t"},
                {"c1_pf", RangeJson(network.t.c1Pf)},
                {"c2_pf", RangeJson(network.t.c2Pf)},
                {"l_uh", RangeJson(network.t.lUh)},
                {"q_self", network.t.coilQ},
                {"q_condensateurs", network.t.capacitorQ}};
    }
    if (network.kind == TunerKind::L) {
        return {{"type", "l"},
                {"l_max_uh", network.l.lMaxUh},
                {"c_max_pf", network.l.cMaxPf},
                {"pas_l_uh", RoundedToDecimals(network.l.LStepUh(), 4)},
                {"pas_c_pf", RoundedToDecimals(network.l.CStepPf(), 3)},
                {"ros_max_emetteur", network.l.swrMax},
                {"q_self", network.l.coilQ},
                {"q_condensateurs", network.l.capacitorQ}};
    }
    return {{"r_min_ohm", request.tuner.rMin},
            {"r_max_ohm", request.tuner.rMax},
            {"x_max_ohm", request.tuner.xMax}};
}

void AddPowerInputs(ordered_json& inputs, const FullModelRequest& request) {
    if (!request.network.IsNetwork()) {
        return;
    }
    const PowerSent& power = request.network.Power();
    inputs["puissance_w"] = power.watts;
    if (power.ratings.Any()) {
        inputs["tenues"] = {{"condensateurs_v", OptionalJson(power.ratings.capacitorVolts)},
                            {"self_v", OptionalJson(power.ratings.coilVolts)},
                            {"self_a", OptionalJson(power.ratings.coilAmps)}};
    }
}

void AddBalunInputs(ordered_json& inputs, const FullModelRequest& request) {
    if (!request.balunCore.IsIdeal()) {
        inputs["balun_self_uh"] = request.balunCore.selfUh;
        inputs["balun_q"] = OptionalJson(std::isfinite(request.balunCore.q)
                                             ? std::optional<double>(request.balunCore.q)
                                             : std::nullopt);
    }
}

ordered_json VerificationJson(const FullModelAnalysis& analysis, double length) {
    ordered_json frequencies = ordered_json::array();
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const TunerCheck check = analysis.CheckAt(f, length);
        const bool network = analysis.network.IsNetwork();
        const bool lossKnown = !network || check.match.has_value();
        ordered_json entry = {{"frequence_khz", analysis.frequencies[f].khz},
                              {"r_ohm", RoundedToDecimals(check.point.resistance, 1)},
                              {"x_ohm", RoundedToDecimals(check.point.reactance, 1)},
                              {"ros", RoundedToDecimals(check.point.swr, 2)},
                              {"pertes_ligne_db", RoundedToDecimals(check.point.lossDb, 2)}};
        // A real balun's own loss, beside the line's; the ideal one's document as it was.
        if (!analysis.balunCore.IsIdeal()) {
            entry["pertes_balun_db"] = RoundedToDecimals(check.point.balunLossDb, 2);
        }
        entry["pertes_coupleur_db"] =
            lossKnown ? ordered_json(RoundedToDecimals(check.tunerLossDb, 2)) : nullptr;
        entry["pertes_db"] =
            lossKnown ? ordered_json(RoundedToDecimals(check.TotalLossDb(), 2)) : nullptr;
        entry["accordable"] = check.matched;
        entry["reglage"] = SettingJson(check);
        frequencies.push_back(std::move(entry));
        // Only with ratings, so that a document without them is as it was.
        if (analysis.network.IsNetwork() && analysis.network.Power().ratings.Any()) {
            frequencies.back()["limite_par"] =
                check.limitedBy == RatedPart::None
                    ? ordered_json(nullptr)
                    : ordered_json(std::string(RatedPartKey(check.limitedBy)));
        }
    }
    return {{"longueur_m", RoundedToDecimals(length, 3)}, {"frequences", frequencies}};
}

}  // namespace levy
