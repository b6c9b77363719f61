// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's report, in the layout of the simple model's, and what every format tells
// of a recommended length that loses more than 3 dB on some frequency, in the same French
// words, with a decimal point.
#pragma once

#include <optional>
#include <string>

#include "fullmodel/full_model.h"

namespace levy {

// "la longueur conseillée, 92.7 m, perd 14.45 dB sur 3650 kHz (plus de 3 dB : plus de la
// moitié de la puissance)"; none when it loses 3 dB at most everywhere.
std::optional<std::string> LossWarningText(const FullModelAnalysis& analysis);

// The ranges the JSON lists and the CSV marks, each closed by the first sample that no
// longer suits, or by the maximum; then the warning, if any. CR LF line ends.
std::string FullModelReport(const FullModelAnalysis& analysis, double maxLineLength);

}  // namespace levy
