// SPDX-License-Identifier: GPL-3.0-or-later
// What the JSON of either model writes alike: the ranges, the recommended length and the
// band plan, lengths in metres to a decimetre.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analysis/band_plan.h"
#include "analysis/line_ranges.h"

namespace levy {

// Each range's ends, centre and tolerance; its weakest column by name, with that column's
// factor under factorKey.
nlohmann::ordered_json RangesJson(const std::vector<double>& lengths,
                                  const std::vector<LineRange>& ranges,
                                  const std::function<std::string(std::size_t)>& columnName,
                                  const char* factorKey);

// The recommended range's centre, or null.
nlohmann::ordered_json RecommendedJson(const std::vector<double>& lengths,
                                       const std::vector<LineRange>& ranges,
                                       std::optional<std::size_t> recommended);

// The whole band's plan by its key, or null.
nlohmann::ordered_json PlanJson(std::optional<BandPlan> wholeBandOf);

}  // namespace levy
