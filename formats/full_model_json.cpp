// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "formats/fixed_decimals.h"
#include "formats/full_model_report.h"
#include "formats/range_json.h"
#include "formats/tuner_json.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

ordered_json Optional(const std::optional<double>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json InputsJson(const FullModelRequest& request) {
    const LineConstants line =
        ConstantsOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
    ordered_json inputs = {
        {"bras_m", request.inputs.armLength},
        {"coef_ligne", request.inputs.lineVelocityFactor},
        {"max_m", request.inputs.maxLineLength},
        {"ecart_coef_ligne", request.lineFactorUncertainty},
        {"diametre_fil_mm", request.antenna.wireDiameterMm},
        {"hauteur_m", request.antenna.height},
        {"sol", std::string(ChoiceOf(request.antenna.ground).key)},
        {"ligne", std::string(PresetOf(request.line.kind).key)},
        {"impedance_ligne_ohm", line.impedance},
        {"pertes_ligne_db", RoundedToDecimals(line.loss.TotalDb(kCustomLossMhz), 3)},
        {"balun", request.balun == Balun::FourToOne ? 4 : 1},
        {"coupleur", TunerJson(request)},
        {"ros_max", Optional(request.tuner.swrMax)},
        {"pertes_max_db", Optional(request.tuner.lossMaxDb)},
    };
    AddBalunInputs(inputs, request);
    AddPowerInputs(inputs, request);
    return inputs;
}

ordered_json AntennaJson(const FullModelAnalysis& analysis) {
    ordered_json antenna = ordered_json::array();
    for (std::size_t i = 0; i < analysis.frequencies.size(); ++i) {
        const FeedPoint& point = analysis.feedPoints[i];
        ordered_json runs = ordered_json::array();
        for (const EngineRun& run : point.runs) {
            runs.push_back({{"segments", run.segments},
                            {"r_ohm", run.impedance.real()},
                            {"x_ohm", run.impedance.imag()}});
        }
        antenna.push_back({{"frequence_khz", analysis.frequencies[i].khz},
                           {"r_ohm", RoundedToDecimals(point.impedance.real(), 3)},
                           {"x_ohm", RoundedToDecimals(point.impedance.imag(), 3)},
                           {"segments", point.segments},
                           {"ecart_convergence_pct",
                            Optional(std::isfinite(point.convergencePct)
                                         ? std::optional(RoundedToDecimals(point.convergencePct, 3))
                                         : std::nullopt)},
                           {"calculs", runs}});
    }
    return antenna;
}

}  // namespace

// The warning is there only when there is one, so that a document without it is byte for
// byte what it was before there were warnings.
std::string FullModelJson(const FullModelRequest& request, const FullModelAnalysis& analysis,
                          std::optional<BandPlan> wholeBandOf) {
    const bool network = request.network.IsNetwork();
    ordered_json document = {
        {"modele", "complet"},
        {"entrees", InputsJson(request)},
        {"bande_entiere", wholeBandOf.has_value()},
        {"plan", PlanJson(wholeBandOf)},
        {"antenne", AntennaJson(analysis)},
        {"plages", RangesJson(
                       analysis.lengths, analysis.ranges,
                       [&](std::size_t column) { return analysis.frequencies[column].name; },
                       network ? "pertes_max_db" : "marge_faible")},
        {"recommandation",
         RecommendedJson(analysis.lengths, analysis.ranges, analysis.recommended)},
    };
    if (const std::optional<std::string> warning = LossWarningText(analysis)) {
        document["avertissement"] = *warning;
    }
    // A network's additions; the box's document stays as it was.
    if (network) {
        document["regle_recommandation"] = std::string(analysis.recommendationRule);
        document["verification_recommandation"] =
            analysis.recommended
                ? VerificationJson(analysis,
                                   analysis.lengths[analysis.ranges[*analysis.recommended].centre])
                : ordered_json(nullptr);
    }
    if (request.cutLength) {
        document["verification"] = VerificationJson(analysis, *request.cutLength);
    }
    return document.dump(2) + "\n";
}

}  // namespace levy
