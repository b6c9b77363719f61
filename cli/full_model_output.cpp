// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/full_model_output.h"

#include <memory>
#include <optional>

#include "analysis/analysis.h"
#include "antenna/engine_lookup.h"
#include "cli/engine_stage.h"
#include "cli/full_model_map_output.h"
#include "cli/request_output.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_json.h"
#include "formats/full_model_report.h"
#include "fullmodel/full_model.h"

namespace levy::cli {
namespace {

// Turns a command-line request into a full-model one, runs it and wraps the result for printing.
// FullModelOutput sends an arm sweep to the map output; otherwise it checks the engine load,
// solves under a progress line, then picks CSV, JSON or report. The solved analysis is shared,
// because the CSV is written only after the function has returned.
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
    return full;
}

}  // namespace

FullModelAnswer FullModelOutput(const CliRequest& request) {
    const FullModelRequest full = FullModelRequestOf(request);
    // The map leaves before CheckEngineStage, whose bound covers one antenna's frequencies; the
    // map path has its own size check.
    if (request.armSweep) {
        return {RequestAnswer(FullModelMapOutput(request, full)), ""};
    }
    // Comes before the engine is looked up, so an oversized request fails without needing it.
    CheckEngineStage(full);
    FeedPointSolver solver(ProjectEngine());
    std::shared_ptr<const FullModelAnalysis> result;
    {
        // The inner scope wipes the progress line before any answer or warning is printed, and
        // also when the analysis throws.
        TerminalProgress progress;
        result = std::make_shared<const FullModelAnalysis>(
            AnalyseFullModel(full, solver, {{}, [&progress](std::size_t done, std::size_t total) {
                                                progress.Show(done, total);
                                            }}));
    }
    switch (request.format) {
        case OutputFormat::Csv: {
            const std::optional<std::string> warning = LossWarningText(*result);
            // Capturing the shared pointer by value keeps the analysis alive until the rows are
            // written; a reference would dangle. The warning is worked out beforehand because it
            // travels apart from the rows, in the note.
            return {RequestAnswer(
                        [result](const PieceWriter& write) { WriteFullModelCsv(*result, write); }),
                    warning ? "levyline-cli : attention : " + *warning + "\n" : ""};
        }
        case OutputFormat::Json:
            return {RequestAnswer(FullModelJson(full, *result, WholeBandOf(request))), ""};
        case OutputFormat::Report:
            break;
    }
    // Only the report goes through AsPrinted with the crlf choice; CSV and JSON have already
    // returned.
    return {
        RequestAnswer(AsPrinted(FullModelReport(*result, full.inputs.maxLineLength), request.crlf)),
        ""};
}

}  // namespace levy::cli
