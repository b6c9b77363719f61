// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/full_model_output.h"

#include <memory>
#include <optional>

#include "analysis/analysis.h"
#include "calc/decimal_text.h"
#include "formats/fixed_decimals.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_json.h"
#include "formats/full_model_report.h"
#include "fullmodel/full_model.h"
#include "present/engine_size.h"
#include "present/full_model_map_output.h"
#include "present/request_output.h"

namespace levy::cli {

// The four box texts are read into numbers and the bands, extra frequencies and whole-band choice
// become columns; the other settings are passed on as they stand. Nothing is run here, and the map
// and the single antenna start from the same request.
FullModelRequest FullModelRequestOf(const CliRequest& request) {
    FullModelRequest full;
    full.inputs = ReadLineInputs({request.wireVelocityFactor, request.armLength,
                                  request.lineVelocityFactor, request.maxLineLength});
    full.columns = ChooseColumns({request.bands, request.extraFrequencies, WholeBandOf(request)});
    full.lineFactorUncertainty = request.lineFactorUncertainty;
    full.antenna = request.antenna;
    full.line = request.line;
    full.balun = request.balun;
    full.balunCore = request.balunCore;
    full.tuner = request.tuner;
    full.network = request.network;
    full.cutLength = request.cutLength;
    return full;
}

namespace {

std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixedDecimals(text, value, decimals);
    return text;
}

// Only the member that matches kind is read, t or l. watts is printed and scales nothing, so it
// must be the power for which the match's peaks were worked out.
std::string SettingText(const NetworkMatch& match, double watts) {
    if (match.kind == TunerKind::T) {
        return "C1 " + Fixed(match.t.c1Pf, 1) + " pF, L " + Fixed(match.t.lUh, 3) + " µH, C2 " +
               Fixed(match.t.c2Pf, 1) + " pF, " + Fixed(match.c2PeakVolts, 0) +
               " V crête sur C2 à " + NumberInText(watts) + " W";
    }
    return "L " + Fixed(match.l.lUh, 3) + " µH, C " + Fixed(match.l.cPf, 1) + " pF côté " +
           (match.l.setting.side == CapacitorSide::Transmitter ? "émetteur" : "ligne");
}

// A part's peaks and what it burns: "C2 9 V 0.19 A 0.00 W".
std::string PartText(std::string_view name, const PartStress& part) {
    return std::string(name) + " " + Fixed(part.peakVolts, 0) + " V " + Fixed(part.peakAmps, 2) +
           " A " + Fixed(part.watts, 2) + " W";
}

}  // namespace

// As in SettingText, watts only labels the figures. A T has two capacitors and a coil to tell, the
// other kind a coil and one capacitor; both end with the line's peak voltage.
std::string StressText(const NetworkMatch& match, double watts) {
    std::string text = "crête à " + NumberInText(watts) + " W : ";
    if (match.kind == TunerKind::T) {
        const TStress& s = match.tStress;
        text += PartText("C1", s.c1) + ", " + PartText("self", s.coil) + ", " +
                PartText("C2", s.c2) + ", ligne " + Fixed(s.linePeakVolts, 0) + " V";
    } else {
        const LStress& s = match.lStress;
        text += PartText("self", s.coil) + ", " + PartText("C", s.capacitor) + ", ligne " +
                Fixed(s.linePeakVolts, 0) + " V";
    }
    return text;
}

std::string LimitText(RatedPart part) {
    switch (part) {
        case RatedPart::C1:
            return "tenue de C1 dépassée";
        case RatedPart::C2:
            return "tenue de C2 dépassée";
        case RatedPart::Capacitor:
            return "tenue du condensateur dépassée";
        case RatedPart::CoilVoltage:
            return "tension de la self dépassée";
        case RatedPart::CoilCurrent:
            return "courant de la self dépassé";
        // None gives an empty text. With no default case, a compiler can warn when a new part has
        // no wording.
        case RatedPart::None:
            break;
    }
    return "";
}

// Each frequency is checked at the one length given. The losses are written as a sum that grows
// with what is known: line, then balun, then tuner, then the total.
std::string CutLineText(const FullModelAnalysis& analysis, double length) {
    std::string text;
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const TunerCheck check = analysis.CheckAt(f, length);
        text += "Ligne coupée à " + Fixed(length, 2) + " m, " + analysis.frequencies[f].name +
                " kHz : R " + Fixed(check.point.resistance, 1) + " Ω, X " +
                Fixed(check.point.reactance, 1) + " Ω, ROS " + Fixed(check.point.swr, 2) +
                ", pertes ligne " + Fixed(check.point.lossDb, 2) + " dB";
        // An ideal core adds no term, so the line's loss stands alone unless a tuner setting
        // follows.
        const bool lossyBalun = !analysis.balunCore.IsIdeal();
        if (lossyBalun) {
            text += " + balun " + Fixed(check.point.balunLossDb, 2) + " dB";
        }
        if (check.match) {
            text += " + coupleur " + Fixed(check.tunerLossDb, 2) +
                    " dB = " + Fixed(check.TotalLossDb(), 2) + " dB";
        } else if (lossyBalun && !analysis.network.IsNetwork()) {
            text += " = " + Fixed(check.TotalLossDb(), 2) + " dB";
        }
        text += check.matched ? ", accordable" : ", non accordable";
        if (check.match) {
            // The brackets hold the setting when there is one, or else the rating that refused the
            // point; with neither, the verdict stands alone.
            text += " (" + SettingText(*check.match, analysis.network.Power().watts) + ")";
        } else if (check.limitedBy != RatedPart::None) {
            text += " (" + LimitText(check.limitedBy) + ")";
        }
        text += "\r\n";
        if (check.match) {
            text += "  " + StressText(*check.match, analysis.network.Power().watts) + "\r\n";
        }
    }
    return text;
}

// A sweep of arms goes to the map and returns before the checks below, which are for a single
// antenna. Otherwise the request is checked, the engine run once for the whole analysis, and the
// result written in the format asked for.
FullModelAnswer FullModelOutput(const CliRequest& request, const EngineAccess& engine) {
    const FullModelRequest full = FullModelRequestOf(request);
    if (request.armSweep) {
        return {RequestAnswer(FullModelMapOutput(request, full, engine)), ""};
    }
    CheckFullModel(full);
    // Both checks come before the solver is made, so a request that is refused runs no engine.
    present::CheckEngineSize(full);
    FeedPointSolver solver(engine.program);
    // Shared, because the CSV is written after this function has returned: the lambda holds its
    // own pointer, which keeps the analysis alive until the last row.
    const auto result = std::make_shared<const FullModelAnalysis>(
        AnalyseFullModel(full, solver, {{}, engine.frequencyDone}));
    switch (request.format) {
        case OutputFormat::Csv: {
            // Worked out now rather than with the rows, since the note goes out separately from
            // the answer.
            const std::optional<std::string> warning = LossWarningText(*result);
            return {RequestAnswer(
                        [result](const PieceWriter& write) { WriteFullModelCsv(*result, write); }),
                    warning ? "levyline-cli : attention : " + *warning + "\n" : ""};
        }
        case OutputFormat::Json:
            return {RequestAnswer(FullModelJson(full, *result, WholeBandOf(request))), ""};
        case OutputFormat::Report:
            break;
    }
    std::string report = FullModelReport(*result, full.inputs.maxLineLength);
    // The cut line's verdict is added to the report alone; the CSV and JSON branches have returned
    // by now.
    if (full.cutLength) {
        report += CutLineText(*result, *full.cutLength);
    }
    // AsPrinted comes last so that the lines of CutLineText, which end in CR LF, get the same
    // treatment of line ends as the report's.
    return {RequestAnswer(AsPrinted(report, request.crlf)), ""};
}

}  // namespace levy::cli
