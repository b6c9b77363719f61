// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/analysis_json.h"

#include <nlohmann/json.hpp>

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

double Metres(double length) {
    return RoundedToDecimals(length, 1);
}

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

ordered_json RangeJson(const Analysis& analysis, const LineRange& range) {
    ordered_json weakest = nullptr;
    ordered_json weakestFactor = nullptr;
    if (range.weakestColumn) {
        weakest = analysis.columns[*range.weakestColumn].name;
        weakestFactor = RoundedToDecimals(range.weakestFactor, 2);
    }
    return {
        {"debut", Metres(analysis.lengths[range.first])},
        {"fin", Metres(analysis.lengths[range.last])},
        {"centre", Metres(analysis.lengths[range.centre])},
        {"tolerance", Metres(range.tolerance)},
        {"bande_faible", weakest},
        {"facteur_faible", weakestFactor},
    };
}

}  // namespace

std::string AnalysisJson(const AnalysisRequest& request, const Analysis& analysis,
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
        {"entrees", InputsJson(request)},
        {"seuil", request.threshold},
        {"bande_entiere", wholeBandOf.has_value()},
        {"plan",
         wholeBandOf ? ordered_json(std::string(PlanKey(*wholeBandOf))) : ordered_json(nullptr)},
        {"colonnes", ColumnsJson(analysis)},
        {"plages", ranges},
        {"recommandation", recommended},
    };
    return document.dump(2) + "\n";
}

}  // namespace levy
