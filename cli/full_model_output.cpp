// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/full_model_output.h"

#include "analysis/analysis.h"
#include "cli/request_output.h"
#include "fast/match_runs.h"
#include "formats/fixed_decimals.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_json.h"
#include "fullmodel/full_model.h"

namespace levy::cli {
namespace {

FullModelRequest FullModelRequestOf(const CliRequest& request) {
    FullModelRequest full;
    full.inputs = ReadLineInputs({request.wireVelocityFactor, request.armLength,
                                  request.lineVelocityFactor, request.maxLineLength});
    full.columns = ChooseColumns({request.bands, request.extraFrequencies, WholeBandOf(request)});
    full.lineFactorUncertainty = request.lineFactorUncertainty;
    full.antenna = request.antenna;
    full.line = request.line;
    full.balun = request.balun;
    full.tuner = request.tuner;
    full.network = request.network;
    full.cutLength = request.cutLength;
    return full;
}

std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixedDecimals(text, value, decimals);
    return text;
}

std::string SettingText(const NetworkMatch& match) {
    if (match.kind == TunerKind::T) {
        return "C1 " + Fixed(match.t.c1Pf, 1) + " pF, L " + Fixed(match.t.lUh, 3) + " µH, C2 " +
               Fixed(match.t.c2Pf, 1) + " pF, " + Fixed(match.c2PeakVolts, 0) +
               " V crête sur C2 à 100 W";
    }
    return "L " + Fixed(match.l.lUh, 3) + " µH, C " + Fixed(match.l.cPf, 1) + " pF côté " +
           (match.l.setting.side == CapacitorSide::Transmitter ? "émetteur" : "ligne");
}

// One line per frequency: the verdict on a line already cut.
std::string CutLineText(const FullModelAnalysis& analysis, double length) {
    std::string text;
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const TunerCheck check = analysis.CheckAt(f, length);
        text += "Ligne coupée à " + Fixed(length, 2) + " m, " + analysis.frequencies[f].name +
                " kHz : R " + Fixed(check.point.resistance, 1) + " Ω, X " +
                Fixed(check.point.reactance, 1) + " Ω, ROS " + Fixed(check.point.swr, 2) +
                ", pertes ligne " + Fixed(check.point.lossDb, 2) + " dB";
        if (check.match) {
            text += " + coupleur " + Fixed(check.tunerLossDb, 2) +
                    " dB = " + Fixed(check.TotalLossDb(), 2) + " dB";
        }
        text += check.matched ? ", accordable" : ", non accordable";
        if (check.match) {
            text += " (" + SettingText(*check.match) + ")";
        }
        text += "\n";
    }
    return text;
}

}  // namespace

std::string FullModelOutput(const CliRequest& request) {
    const FullModelRequest full = FullModelRequestOf(request);
    FeedPointSolver solver;
    const FullModelAnalysis result = AnalyseFullModel(full, solver);
    switch (request.format) {
        case OutputFormat::Csv:
            return FullModelCsv(result);
        case OutputFormat::Json:
            return FullModelJson(full, result, WholeBandOf(request));
        case OutputFormat::Report:
            break;
    }
    std::string report =
        ReportOfRuns(result.runs, result.lengths.size(), full.inputs.maxLineLength);
    if (full.cutLength) {
        report += CutLineText(result, *full.cutLength);
    }
    return AsPrinted(report, request.crlf);
}

}  // namespace levy::cli
