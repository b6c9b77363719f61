// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_output.h"

#include "analysis.h"
#include "analysis_csv.h"
#include "analysis_json.h"
#include "arm_map.h"
#include "arm_map_csv.h"
#include "calculation_error.h"
#include "report_text.h"

namespace levy::cli {
namespace {

std::optional<BandPlan> WholeBandOf(const CliRequest& request) {
    if (!request.wholeBand) {
        return std::nullopt;
    }
    return request.plan;
}

AnalysisRequest AnalysisRequestOf(const CliRequest& request) {
    AnalysisRequest analysis;
    analysis.inputs = ReadLineInputs({request.wireVelocityFactor, request.armLength,
                                      request.lineVelocityFactor, request.maxLineLength});
    analysis.threshold = request.threshold;
    analysis.columns =
        ChooseColumns({request.bands, request.extraFrequencies, WholeBandOf(request)});
    analysis.uncertainty = {request.wireFactorUncertainty, request.lineFactorUncertainty};
    analysis.withFactors = request.format == OutputFormat::Csv;
    return analysis;
}

std::string ArmMapOutput(const CliRequest& request, AnalysisRequest analysis) {
    if (request.format == OutputFormat::Json) {
        throw ChoiceError("--carte-bras écrit du CSV : --format json ne s'y applique pas");
    }
    const ArmSweep& arms = *request.armSweep;
    analysis.withFactors = false;
    return ArmMapCsv(MapArms(analysis, {arms.firstCm, arms.lastCm, arms.stepCm}));
}

}  // namespace

bool AsksForAnalysis(const CliRequest& request) {
    return request.format != OutputFormat::Report || !request.extraFrequencies.empty() ||
           request.wholeBand || request.wireFactorUncertainty != 0.0 ||
           request.lineFactorUncertainty != 0.0 || request.armSweep.has_value();
}

std::string AnalysisOutput(const CliRequest& request) {
    const AnalysisRequest analysis = AnalysisRequestOf(request);
    if (request.armSweep) {
        return ArmMapOutput(request, analysis);
    }
    const Analysis result = Analyse(analysis);
    switch (request.format) {
        case OutputFormat::Csv:
            return AnalysisCsv(result);
        case OutputFormat::Json:
            return AnalysisJson(analysis, result, WholeBandOf(request));
        case OutputFormat::Report:
            break;
    }
    const std::string report = AnalysisReport(result, analysis.inputs.maxLineLength);
    return request.crlf ? report : WithLfLineEnds(report);
}

}  // namespace levy::cli
