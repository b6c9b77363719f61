// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/range_json.h"

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

using nlohmann::ordered_json;

double Metres(double length) {
    return RoundedToDecimals(length, 1);
}

ordered_json RangeJson(const std::vector<double>& lengths, const LineRange& range,
                       const std::function<std::string(std::size_t)>& columnName,
                       const char* factorKey) {
    ordered_json weakest = nullptr;
    ordered_json weakestFactor = nullptr;
    if (range.weakestColumn) {
        weakest = columnName(*range.weakestColumn);
        weakestFactor = RoundedToDecimals(range.weakestFactor, 2);
    }
    return {
        {"debut", Metres(lengths[range.first])},
        {"fin", Metres(lengths[range.last])},
        {"centre", Metres(lengths[range.centre])},
        {"tolerance", Metres(range.tolerance)},
        {"bande_faible", weakest},
        {factorKey, weakestFactor},
    };
}

}  // namespace

ordered_json RangesJson(const std::vector<double>& lengths, const std::vector<LineRange>& ranges,
                        const std::function<std::string(std::size_t)>& columnName,
                        const char* factorKey) {
    ordered_json json = ordered_json::array();
    for (const LineRange& range : ranges) {
        json.push_back(RangeJson(lengths, range, columnName, factorKey));
    }
    return json;
}

ordered_json RecommendedJson(const std::vector<double>& lengths,
                             const std::vector<LineRange>& ranges,
                             std::optional<std::size_t> recommended) {
    if (!recommended) {
        return nullptr;
    }
    return Metres(lengths[ranges[*recommended].centre]);
}

ordered_json PlanJson(std::optional<BandPlan> wholeBandOf) {
    return wholeBandOf ? ordered_json(std::string(PlanKey(*wholeBandOf))) : ordered_json(nullptr);
}

}  // namespace levy
