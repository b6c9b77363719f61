// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/analysis_json.h"

#include <nlohmann/json.hpp>

#include "formats/range_json.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

ordered_json InputsJson(const AnalysisRequest& request) {
    return {
        {"bras_m", request.inputs.armLength},
        {"coef_fil", request.inputs.wireVelocityFactor},
        {"coef_ligne", request.inputs.lineVelocityFactor},
        {"max_m", request.inputs.maxLineLength},
        {"ecart_coef_fil", request.uncertainty.wire},
        {"ecart_coef_ligne", request.uncertainty.line},
    };
}

ordered_json ColumnsJson(const Analysis& analysis) {
    ordered_json columns = ordered_json::array();
    for (const Column& column : analysis.columns) {
        columns.push_back(
            {{"nom", column.name}, {"debut_khz", column.lowKhz}, {"fin_khz", column.highKhz}});
    }
    return columns;
}

}  // namespace

std::string AnalysisJson(const AnalysisRequest& request, const Analysis& analysis,
                         std::optional<BandPlan> wholeBandOf) {
    const ordered_json document = {
        {"entrees", InputsJson(request)},
        {"seuil", request.threshold},
        {"bande_entiere", wholeBandOf.has_value()},
        {"plan", PlanJson(wholeBandOf)},
        {"colonnes", ColumnsJson(analysis)},
        {"plages",
         RangesJson(
             analysis.lengths, analysis.ranges,
             [&](std::size_t column) { return analysis.columns[column].name; }, "facteur_faible")},
        {"recommandation",
         RecommendedJson(analysis.lengths, analysis.ranges, analysis.recommended)},
    };
    return document.dump(2) + "\n";
}

}  // namespace levy
