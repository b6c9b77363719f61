// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_report.h"

#include "fast/match_runs.h"
#include "formats/fixed_decimals.h"

namespace levy {

std::optional<std::string> LossWarningText(const FullModelAnalysis& analysis) {
    const std::optional<LossWarning> warning = RecommendedLossWarning(analysis);
    if (!warning) {
        return std::nullopt;
    }
    return "la longueur conseillée, " + FixedDecimals(warning->length, 1) + " m, perd " +
           FixedDecimals(warning->lossDb, 2) + " dB sur " +
           analysis.frequencies[warning->frequency].name +
           " kHz (plus de 3 dB : plus de la moitié de la puissance)";
}

// Over the samples only: a length past the maximum, which the examined lengths hold one
// more of, is in no range of the JSON nor of the CSV.
std::string FullModelReport(const FullModelAnalysis& analysis, double maxLineLength) {
    std::string report = ReportOfRuns(analysis.SampleRuns(), analysis.sampleCount, maxLineLength);
    if (const std::optional<std::string> warning = LossWarningText(analysis)) {
        report += "\r\nAttention : " + *warning + ".\r\n";
    }
    return report;
}

}  // namespace levy
