// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/request_output.h"

#include "analysis/analysis.h"
#include "analysis/arm_map.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/report_text.h"
#include "fast/calculate.h"
#include "formats/analysis_csv.h"
#include "formats/analysis_json.h"
#include "formats/arm_map_csv.h"

namespace levy::cli {
namespace {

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
    return ArmMapCsv(MapArms(analysis, *request.armSweep));
}

// Any format but the report, another frequency, the whole band, an uncertainty or a map.
bool AsksForAnalysis(const CliRequest& request) {
    return request.format != OutputFormat::Report || !request.extraFrequencies.empty() ||
           request.wholeBand || request.wireFactorUncertainty != 0.0 ||
           request.lineFactorUncertainty != 0.0 || request.armSweep.has_value();
}

// The report as the window writes it, for the same box texts.
std::string ReportOutput(const CliRequest& request) {
    PlainTextBox wire(request.wireVelocityFactor);
    PlainTextBox arm(request.armLength);
    PlainTextBox line(request.lineVelocityFactor);
    PlainTextBox max(request.maxLineLength);
    CalculationState state = LoadedState(request.threshold);
    std::string report;
    Calculate(state, {wire, arm, line, max}, BandSelection(request.bands), report);
    return AsPrinted(report, request.crlf);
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
    return AsPrinted(AnalysisReport(result, analysis.inputs.maxLineLength), request.crlf);
}

}  // namespace

std::optional<BandPlan> WholeBandOf(const CliRequest& request) {
    if (!request.wholeBand) {
        return std::nullopt;
    }
    return request.plan;
}

std::string AsPrinted(const std::string& report, bool crlf) {
    return crlf ? report : WithLfLineEnds(report);
}

std::string RequestOutput(const CliRequest& request) {
    return AsksForAnalysis(request) ? AnalysisOutput(request) : ReportOutput(request);
}

}  // namespace levy::cli
