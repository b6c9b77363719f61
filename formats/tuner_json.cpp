// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tuner_json.h"

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

ordered_json RangeJson(const PartRange& range) {
    return {{"min", range.min}, {"max", range.max}};
}

ordered_json SettingJson(const TunerCheck& check) {
    if (!check.match) {
        return nullptr;
    }
    const NetworkMatch& match = *check.match;
    if (match.kind == TunerKind::T) {
        return {{"c1_pf", RoundedToDecimals(match.t.c1Pf, 1)},
                {"l_uh", RoundedToDecimals(match.t.lUh, 3)},
                {"c2_pf", RoundedToDecimals(match.t.c2Pf, 1)},
                {"tension_c2_v", RoundedToDecimals(match.c2PeakVolts, 0)}};
    }
    return {{"l_uh", RoundedToDecimals(match.l.lUh, 3)},
            {"c_pf", RoundedToDecimals(match.l.cPf, 1)},
            {"cote", std::string(SideKey(match.l.setting.side))}};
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

ordered_json VerificationJson(const FullModelAnalysis& analysis, double length) {
    ordered_json frequencies = ordered_json::array();
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const TunerCheck check = analysis.CheckAt(f, length);
        const bool network = analysis.network.IsNetwork();
        const bool lossKnown = !network || check.match.has_value();
        frequencies.push_back(
            {{"frequence_khz", analysis.frequencies[f].khz},
             {"r_ohm", RoundedToDecimals(check.point.resistance, 1)},
             {"x_ohm", RoundedToDecimals(check.point.reactance, 1)},
             {"ros", RoundedToDecimals(check.point.swr, 2)},
             {"pertes_ligne_db", RoundedToDecimals(check.point.lossDb, 2)},
             {"pertes_coupleur_db",
              lossKnown ? ordered_json(RoundedToDecimals(check.tunerLossDb, 2)) : nullptr},
             {"pertes_db",
              lossKnown ? ordered_json(RoundedToDecimals(check.TotalLossDb(), 2)) : nullptr},
             {"accordable", check.matched},
             {"reglage", SettingJson(check)}});
    }
    return {{"longueur_m", RoundedToDecimals(length, 3)}, {"frequences", frequencies}};
}

}  // namespace levy
