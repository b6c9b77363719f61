// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/measured_model_json.h"

#include <nlohmann/json.hpp>

#include "formats/fixed_decimals.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_report.h"
#include "formats/range_json.h"
#include "formats/tuner_json.h"
#include "measured/reflection_span.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

ordered_json Optional(const std::optional<double>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json MeasurementJson(const MeasuredSource& source, const std::string& fileName) {
    const Measurement& m = source.measurement;
    return {
        {"fichier", fileName},
        {"reference_ohm", m.referenceOhms},
        {"points", m.points.size()},
        {"debut_khz", m.points.front().hz / 1000.0},
        {"fin_khz", m.points.back().hz / 1000.0},
        {"au_bout_m", source.measuredThrough},
        {"ecart_s11", source.reflectionUncertainty},
        {"ecart_impedance_ligne_ohm", source.lineImpedanceUncertainty},
    };
}

ordered_json InputsJson(const FullModelRequest& request, const MeasuredSource& source,
                        const std::string& fileName) {
    const LineConstants line =
        ConstantsOf(request.line.kind, request.line.impedance, request.line.lossAt10Mhz);
    ordered_json inputs = {
        {"coef_ligne", request.inputs.lineVelocityFactor},
        {"max_m", request.inputs.maxLineLength},
        {"ecart_coef_ligne", request.lineFactorUncertainty},
        {"ligne", std::string(PresetOf(request.line.kind).key)},
        {"impedance_ligne_ohm", line.impedance},
        {"pertes_ligne_db", RoundedToDecimals(line.loss.TotalDb(kCustomLossMhz), 3)},
        {"balun", request.balun == Balun::FourToOne ? 4 : 1},
        {"coupleur", TunerJson(request)},
        {"ros_max", Optional(request.tuner.swrMax)},
        {"pertes_max_db", Optional(request.tuner.lossMaxDb)},
        {"mesure", MeasurementJson(source, fileName)},
    };
    AddBalunInputs(inputs, request);
    AddPowerInputs(inputs, request);
    return inputs;
}

ordered_json SpreadJson(const RecoveredFeedPoint& point) {
    if (!point.lowest || !point.highest) {
        return nullptr;
    }
    return {{"r_min_ohm", point.lowest->real()},
            {"r_max_ohm", point.highest->real()},
            {"x_min_ohm", point.lowest->imag()},
            {"x_max_ohm", point.highest->imag()}};
}

ordered_json AntennaJson(const MeasuredModelAnalysis& analysis, const Measurement& measurement) {
    ordered_json antenna = ordered_json::array();
    for (std::size_t i = 0; i < analysis.model.frequencies.size(); ++i) {
        const RecoveredFeedPoint& point = analysis.recovered[i];
        const double khz = analysis.model.frequencies[i].khz;
        ordered_json entry = {{"frequence_khz", khz},
                              {"r_ohm", point.impedance.real()},
                              {"x_ohm", point.impedance.imag()},
                              {"incertitude", SpreadJson(point)}};
        if (const auto stretch = SparseStretchAt(measurement, khz * 1000.0)) {
            entry["points_trop_espaces"] = SparseClause(*stretch);
        }
        antenna.push_back(std::move(entry));
    }
    return antenna;
}

ordered_json UncertainLengthsJson(const MeasuredModelAnalysis& analysis) {
    ordered_json runs = ordered_json::array();
    for (const MatchRun& run : analysis.UncertainRuns()) {
        runs.push_back({{"debut", RoundedToDecimals(analysis.model.lengths[run.first], 1)},
                        {"fin", RoundedToDecimals(analysis.model.lengths[run.last], 1)}});
    }
    return runs;
}

}  // namespace

std::string MeasuredModelJson(const FullModelRequest& request, const MeasuredSource& source,
                              const std::string& fileName, const MeasuredModelAnalysis& analysis,
                              std::optional<BandPlan> wholeBandOf) {
    const FullModelAnalysis& model = analysis.model;
    ordered_json ranges = RangesJson(
        model.lengths, model.ranges,
        [&](std::size_t column) { return model.frequencies[column].name; },
        request.network.IsNetwork() ? "pertes_max_db" : "marge_faible");
    for (std::size_t i = 0; i < model.ranges.size(); ++i) {
        ranges[i]["centre_incertain"] = analysis.SampleUncertain(model.ranges[i].centre);
    }
    ordered_json document = {
        {"modele", "mesure"},
        {"entrees", InputsJson(request, source, fileName)},
        {"bande_entiere", wholeBandOf.has_value()},
        {"plan", PlanJson(wholeBandOf)},
        {"antenne", AntennaJson(analysis, source.measurement)},
        {"plages", ranges},
        {"longueurs_incertaines", UncertainLengthsJson(analysis)},
        {"recommandation", RecommendedJson(model.lengths, model.ranges, model.recommended)},
        {"recommandation_pres_de_la_mesure", analysis.recommendedNearMeasurement},
    };
    if (const std::optional<std::string> warning = LossWarningText(model)) {
        document["avertissement"] = *warning;
    }

    if (request.network.IsNetwork()) {
        document["regle_recommandation"] = std::string(model.recommendationRule);
        document["verification_recommandation"] =
            model.recommended
                ? VerificationJson(model, model.lengths[model.ranges[*model.recommended].centre])
                : ordered_json(nullptr);
    }
    if (request.cutLength) {
        document["verification"] = VerificationJson(model, *request.cutLength);
    }
    // A file's name need not be UTF-8: its stray bytes are replaced rather than refused.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::string MeasuredModelCsv(const MeasuredModelAnalysis& analysis) {
    const std::string full = FullModelCsv(analysis.model);
    std::string csv;
    csv.reserve(full.size() + 2 * analysis.uncertain.size() + 16);
    std::size_t start = 0;
    std::size_t row = 0;
    while (start < full.size()) {
        const std::size_t end = full.find('\n', start);
        csv.append(full, start, end - start);
        if (row == 0) {
            csv += ",incertaine\n";
        } else {
            csv += analysis.SampleUncertain(row - 1) ? ",1\n" : ",0\n";
        }
        start = end + 1;
        ++row;
    }
    return csv;
}

}  // namespace levy
