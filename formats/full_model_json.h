// SPDX-License-Identifier: GPL-3.0-or-later
// The full model as one JSON object: the inputs as read, the antenna's impedance at each
// evaluated frequency, the ranges with their centre and tolerance, and the recommended
// length, with "avertissement" when it loses more than 3 dB on some frequency.
#pragma once

#include <optional>
#include <string>

#include "analysis/band_plan.h"
#include "fullmodel/full_model.h"

namespace levy {

std::string FullModelJson(const FullModelRequest& request, const FullModelAnalysis& analysis,
                          std::optional<BandPlan> wholeBandOf);

}  // namespace levy
