// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_json.h"

#include <nlohmann/json.hpp>

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

double Metres(double length) {
    return RoundedToDecimals(length, 1);
}

ordered_json Optional(const std::optional<double>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json InputsJson(const FullModelRequest& request) {
    const LineSpec line =
        SpecOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
    return {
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
        {"coupleur",
         {{"r_min_ohm", request.tuner.rMin},
          {"r_max_ohm", request.tuner.rMax},
          {"x_max_ohm", request.tuner.xMax}}},
        {"ros_max", Optional(request.tuner.swrMax)},
        {"pertes_max_db", Optional(request.tuner.lossMaxDb)},
    };
}

ordered_json AntennaJson(const FullModelAnalysis& analysis) {
    ordered_json antenna = ordered_json::array();
    for (std::size_t i = 0; i < analysis.frequencies.size(); ++i) {
        const FeedPoint& point = analysis.feedPoints[i];
        antenna.push_back({{"frequence_khz", analysis.frequencies[i].khz},
                           {"r_ohm", point.impedance.real()},
                           {"x_ohm", point.impedance.imag()},
                           {"segments", point.segments}});
    }
    return antenna;
}

ordered_json RangeJson(const FullModelAnalysis& analysis, const LineRange& range) {
    ordered_json weakest = nullptr;
    ordered_json margin = nullptr;
    if (range.weakestColumn) {
        weakest = analysis.frequencies[*range.weakestColumn].name;
        margin = RoundedToDecimals(range.weakestFactor, 2);
    }
    return {
        {"debut", Metres(analysis.lengths[range.first])},
        {"fin", Metres(analysis.lengths[range.last])},
        {"centre", Metres(analysis.lengths[range.centre])},
        {"tolerance", Metres(range.tolerance)},
        {"bande_faible", weakest},
        {"marge_faible", margin},
    };
}

}  // namespace

std::string FullModelJson(const FullModelRequest& request, const FullModelAnalysis& analysis,
                          std::optional<BandPlan> wholeBandOf) {
    ordered_json ranges = ordered_json::array();
    for (const LineRange& range : analysis.ranges) {
        ranges.push_back(RangeJson(analysis, range));
    }
    ordered_json recommended = nullptr;
    if (analysis.recommended) {
        recommended = Metres(analysis.lengths[analysis.ranges[*analysis.recommended].centre]);
    }
    const ordered_json document = {
        {"modele", "complet"},
        {"entrees", InputsJson(request)},
        {"bande_entiere", wholeBandOf.has_value()},
        {"plan",
         wholeBandOf ? ordered_json(std::string(PlanKey(*wholeBandOf))) : ordered_json(nullptr)},
        {"antenne", AntennaJson(analysis)},
        {"plages", ranges},
        {"recommandation", recommended},
    };
    return document.dump(2) + "\n";
}

}  // namespace levy
