// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/band_plan.h"

#include <algorithm>
#include <array>

namespace levy {
namespace {

constexpr std::array<PlanBand, 10> kIaru1Bands = {{
    {"160 m", 1810.0, 2000.0},
    {"80 m", 3500.0, 3800.0},
    {"60 m", 5351.5, 5366.5},
    {"40 m", 7000.0, 7200.0},
    {"30 m", 10100.0, 10150.0},
    {"20 m", 14000.0, 14350.0},
    {"17 m", 18068.0, 18168.0},
    {"15 m", 21000.0, 21450.0},
    {"12 m", 24890.0, 24990.0},
    {"10 m", 28000.0, 29700.0},
}};

// France allots only the lower part of the Region's 160 m band.
constexpr std::array<PlanBand, 10> kFranceBands = [] {
    std::array<PlanBand, 10> bands = kIaru1Bands;
    bands[0].highKhz = 1850.0;
    return bands;
}();

}  // namespace

std::span<const PlanBand> PlanBands(BandPlan plan) {
    if (plan == BandPlan::Iaru1) {
        return kIaru1Bands;
    }
    return kFranceBands;
}

std::optional<PlanBand> FindPlanBand(BandPlan plan, double khz) {
    const std::span<const PlanBand> bands = PlanBands(plan);
    const auto found = std::find_if(bands.begin(), bands.end(), [khz](const PlanBand& band) {
        return band.lowKhz <= khz && khz <= band.highKhz;
    });
    if (found == bands.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string_view PlanKey(BandPlan plan) {
    return plan == BandPlan::Iaru1 ? "iaru1" : "france";
}

std::optional<BandPlan> PlanOfKey(std::string_view key) {
    for (const BandPlan plan : {BandPlan::France, BandPlan::Iaru1}) {
        if (key == PlanKey(plan)) {
            return plan;
        }
    }
    return std::nullopt;
}

std::string_view PlanTitle(BandPlan plan) {
    return plan == BandPlan::Iaru1 ? "IARU Région 1" : "France";
}

}  // namespace levy
