// SPDX-License-Identifier: GPL-3.0-or-later
// The full model as CSV (comma-separated, decimal point, LF line ends): one row per sample,
// the length, then for each evaluated frequency R and X at the tuner, the SWR relative to
// 50 Ω and the line loss, and whether every frequency suits.
#pragma once

#include <string>

#include "fullmodel/full_model.h"

namespace levy {

std::string FullModelCsv(const FullModelAnalysis& analysis);

}  // namespace levy
