// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/request_output.h"

#include "analysis/analysis.h"
#include "analysis/arm_map.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/report_text.h"
#include "fast/calculate.h"
#include "formats/analysis_csv.h"
#include "formats/analysis_json.h"
#include "formats/arm_map_csv.h"
#include "present/calculer.h"
#include "problems/problem.h"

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
    // The CSV computes its factors as it writes them; nothing else needs them.
    analysis.withFactors = false;
    return analysis;
}

std::string ArmMapOutput(const CliRequest& request, AnalysisRequest analysis) {
    if (request.format == OutputFormat::Json) {
        throw ChoiceError(Issue::ArmMapIsCsvOnly);
    }
    // A maximum beyond the bound is the calculation's own fault, which MapArms raises.
    if (analysis.inputs.maxLineLength <= kMaxAdmittedLineLength) {
        CheckMapSize(analysis, *request.armSweep);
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
    const present::CalculerResult press =
        present::PressCalculer({request.wireVelocityFactor, request.armLength,
                                request.lineVelocityFactor, request.maxLineLength},
                               request.threshold, request.bands);
    if (press.fault) {
        throw CalculationError(*press.fault);
    }
    return AsPrinted(press.report, request.crlf);
}

RequestAnswer AnalysisAnswer(const CliRequest& request) {
    const AnalysisRequest analysis = AnalysisRequestOf(request);
    if (request.armSweep) {
        return RequestAnswer(ArmMapOutput(request, analysis));
    }
    // A maximum beyond the bound is the calculation's own fault, which the analysis raises.
    if (analysis.inputs.maxLineLength <= kMaxAdmittedLineLength) {
        CheckAnalysisSize(analysis);
    }
    if (request.format == OutputFormat::Csv) {
        return RequestAnswer(AnalysisCsvStream(analysis));
    }
    const Analysis result = Analyse(analysis);
    if (request.format == OutputFormat::Json) {
        return RequestAnswer(AnalysisJson(analysis, result, WholeBandOf(request)));
    }
    return RequestAnswer(
        AsPrinted(AnalysisReport(result, analysis.inputs.maxLineLength), request.crlf));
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

void RequestAnswer::WriteTo(const PieceWriter& write) const {
    if (csv_) {
        csv_->WriteTo(write);
    } else if (produce_) {
        produce_(write);
    } else {
        write(text_);
    }
}

std::string RequestOutput(const CliRequest& request) {
    std::string text;
    AnswerRequest(request).WriteTo([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

RequestAnswer AnswerRequest(const CliRequest& request) {
    return AsksForAnalysis(request) ? AnalysisAnswer(request)
                                    : RequestAnswer(ReportOutput(request));
}

}  // namespace levy::cli
