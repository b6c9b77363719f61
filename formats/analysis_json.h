// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis as one JSON object: the inputs as read, the threshold, the columns, the
// ranges with their centre and tolerance, and the recommended length.
#pragma once

#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "analysis/band_plan.h"

namespace levy {

std::string AnalysisJson(const AnalysisRequest& request, const Analysis& analysis,
                         std::optional<BandPlan> wholeBandOf);

}  // namespace levy
