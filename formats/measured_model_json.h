// SPDX-License-Identifier: GPL-3.0-or-later
// The measured model as one JSON object: the inputs as read, the measurement and where it
// was taken, each frequency's recovered feed point with its spread, the ranges with their
// centres marked certain or not, the uncertain lengths and the recommendation.
#pragma once

#include <optional>
#include <string>

#include "analysis/band_plan.h"
#include "fullmodel/measured_model.h"

namespace levy {

std::string MeasuredModelJson(const FullModelRequest& request, const MeasuredSource& source,
                              const std::string& fileName, const MeasuredModelAnalysis& analysis,
                              std::optional<BandPlan> wholeBandOf);

// The full model's CSV with one more column, incertaine: 1 where the verdict may change
// within the uncertainty.
std::string MeasuredModelCsv(const MeasuredModelAnalysis& analysis);

}  // namespace levy
