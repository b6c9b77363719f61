// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/measured_model_output.h"

#include <variant>

#include "analysis/analysis.h"
#include "calc/calculation_error.h"
#include "formats/fixed_decimals.h"
#include "formats/full_model_report.h"
#include "formats/measured_model_json.h"
#include "fullmodel/measured_model.h"
#include "measured/reflection_span.h"
#include "measured/touchstone_file.h"
#include "present/full_model_output.h"
#include "present/request_output.h"

namespace levy::cli {
namespace {

// The full model's request with the antenna left out, which the measurement stands for.
FullModelRequest RequestOf(const CliRequest& request) {
    // The command's whole request is taken over first and only its antenna then reset to an empty
    // one, so every other choice reaches the analysis as given.
    FullModelRequest full = FullModelRequestOf(request);
    full.antenna = {};
    return full;
}

// Returns only a measurement that was read: a problem with the file leaves as a ChoiceError
// carrying its message, which nothing here catches, so the callers need no check of their own.
Measurement ReadMeasurement(const std::string& fileName) {
    TouchstoneReading reading = ReadTouchstoneFile(fileName);
    if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
        throw ChoiceError(MeasurementFileProblem(fileName, *problem));
    }
    // Moved out of the local variant, so that the measurement's points need not be copied.
    return std::get<Measurement>(std::move(reading));
}

// The sign is written apart from the digits, as " + j" or " - j", so the imaginary part goes
// through std::abs: -5 gives " - j" and then 5, not a second minus.
std::string Ohms(Impedance z) {
    return FixedDecimals(z.real(), 1) + (z.imag() < 0.0 ? " - j" : " + j") +
           FixedDecimals(std::abs(z.imag()), 1) + " Ω";
}

std::string FeedPointLines(const MeasuredModelAnalysis& analysis, const MeasuredSource& source) {
    std::string text = source.measuredThrough > 0.0
                           ? "\nAu point d'alimentation, la mesure ramenée par " +
                                 FixedDecimals(source.measuredThrough, 1) + " m de ligne :\n"
                           : "\nAu point d'alimentation, tel que mesuré :\n";
    for (std::size_t i = 0; i < analysis.recovered.size(); ++i) {
        // The recovered points and the model's frequencies are parallel lists: index i must mean
        // the same frequency in both, or an impedance is printed under another's name.
        const RecoveredFeedPoint& point = analysis.recovered[i];
        text += " " + analysis.model.frequencies[i].name + " kHz : " + Ohms(point.impedance);
        // The bounds are two corners of a box in the impedance plane: their real parts bound R and
        // their imaginary parts bound X. Both must be there to print an interval; with either
        // missing, the point is told as unbounded.
        if (point.lowest && point.highest) {
            text += " (R de " + FixedDecimals(point.lowest->real(), 1) + " à " +
                    FixedDecimals(point.highest->real(), 1) + ", X de " +
                    FixedDecimals(point.lowest->imag(), 1) + " à " +
                    FixedDecimals(point.highest->imag(), 1) + " dans l'écart)";
        } else {
            text += " (non borné dans l'écart : un circuit ouvert y est possible)";
        }
        text += "\n";
    }
    return text;
}

// The frequencies whose feed point comes from points too far apart to trust.
std::vector<SparseStretch> SparseStretches(const MeasuredModelAnalysis& analysis,
                                           const MeasuredSource& source) {
    std::vector<SparseStretch> stretches;
    for (const EvaluatedFrequency& frequency : analysis.model.frequencies) {
        // The plan's kHz become the Hz asked for here, 7100 giving 7100000. A frequency without a
        // sparse stretch adds nothing, so an empty list means that no warning is due.
        if (const auto stretch = SparseStretchAt(source.measurement, frequency.khz * 1000.0)) {
            stretches.push_back(*stretch);
        }
    }
    return stretches;
}

std::string SparseLines(const std::vector<SparseStretch>& stretches) {
    std::string text;
    for (const SparseStretch& stretch : stretches) {
        text += "\nAttention : " + SparseClause(stretch) + ".\n";
    }
    return text;
}

std::string UncertainLines(const MeasuredModelAnalysis& analysis) {
    const std::vector<MatchRun> runs = analysis.UncertainRuns();
    if (runs.empty()) {
        return "\nAucune longueur incertaine : l'écart de la mesure ne change aucun verdict.\n";
    }
    std::string text = "\nLongueurs incertaines (le verdict change dans l'écart de la mesure) :\n";
    // A run holds sample indices, both ends included, which the lengths turn into metres; a run of
    // one sample prints the same length twice.
    for (const MatchRun& run : runs) {
        text += " " + FixedDecimals(analysis.model.lengths[run.first], 1) + " à " +
                FixedDecimals(analysis.model.lengths[run.last], 1) + " m\n";
    }
    return text;
}

std::string RecommendationLine(const MeasuredModelAnalysis& analysis, const MeasuredSource& source,
                               bool sparse) {
    const FullModelAnalysis& model = analysis.model;
    // This return must come before the range is read, since the recommendation is an optional
    // index into the ranges, and the range's centre is in turn an index into the lengths.
    if (!model.recommended) {
        return "\nAucune longueur recommandée.\n";
    }
    const LineRange& range = model.ranges[*model.recommended];
    std::string text = "\nRecommandation : " + FixedDecimals(model.lengths[range.centre], 1) +
                       " m (± " + FixedDecimals(range.tolerance, 1) + " m)";
    if (analysis.recommendedNearMeasurement) {
        text += ", dans la plage la plus proche de la longueur mesurée (" +
                FixedDecimals(source.measuredThrough, 1) + " m), où la prédiction est la plus sûre";
    }
    // Either cause makes the recommendation uncertain, but only sparse points add their reason,
    // which therefore always follows "incertaine".
    if (analysis.SampleUncertain(range.centre) || sparse) {
        text += " ; incertaine";
    }
    if (sparse) {
        text += " (points de mesure trop espacés)";
    }
    return text + ".\n";
}

// The report's own line ends, which the user's choice then keeps or not.
std::string WithCrLf(const std::string& text) {
    // Expects bare line feeds: a text that already held "\r\n" would come out with two carriage
    // returns.
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return crlf;
}

}  // namespace

FullModelAnswer MeasuredModelOutput(const CliRequest& request) {
    const FullModelRequest full = RequestOf(request);
    MeasuredSource source;
    source.measuredThrough = request.measuredThrough;
    source.reflectionUncertainty = request.reflectionUncertainty;
    source.lineImpedanceUncertainty = request.lineImpedanceUncertainty;
    // The choices that need no file are told first, as the full model tells them before
    // any run of nec2c.
    CheckFullModel([&full] {
        // The check sees a copy whose arm is 10, so its outcome does not depend on the arm given;
        // the request analysed below keeps its own.
        FullModelRequest free = full;
        free.inputs.armLength = 10.0;
        return free;
    }());
    source.measurement = ReadMeasurement(request.measurementFile);
    const MeasuredModelAnalysis result = AnalyseMeasuredModel(full, source);
    const std::vector<SparseStretch> sparse = SparseStretches(result, source);
    switch (request.format) {
        case OutputFormat::Csv: {
            // Warnings travel in the note, apart from the table, so that the CSV holds no line of
            // prose; without any, the note is empty.
            const std::optional<std::string> warning = LossWarningText(result.model);
            std::string note = warning ? "levyline-cli : attention : " + *warning + "\n" : "";
            for (const SparseStretch& stretch : sparse) {
                note += "levyline-cli : attention : " + SparseClause(stretch) + "\n";
            }
            return {RequestAnswer(MeasuredModelCsv(result)), note};
        }
        case OutputFormat::Json:
            return {RequestAnswer(MeasuredModelJson(full, source, request.measurementFile, result,
                                                    WholeBandOf(request))),
                    ""};
        case OutputFormat::Report:
            break;
    }
    std::string report = FullModelReport(result.model, full.inputs.maxLineLength);
    if (full.cutLength) {
        report += CutLineText(result.model, *full.cutLength);
    }
    // The added sections are joined first and converted once, then AsPrinted applies the user's
    // choice of line ends to the whole report.
    report +=
        WithCrLf(FeedPointLines(result, source) + SparseLines(sparse) + UncertainLines(result) +
                 RecommendationLine(result, source, !sparse.empty()));
    return {RequestAnswer(AsPrinted(report, request.crlf)), ""};
}

}  // namespace levy::cli
