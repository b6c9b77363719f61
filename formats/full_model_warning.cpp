// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_warning.h"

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

}  // namespace levy
