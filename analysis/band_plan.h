// SPDX-License-Identifier: GPL-3.0-or-later
// The amateur bands as allotted, so that a chosen frequency can stand for its whole band.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace levy {

enum class BandPlan {
    France,
    Iaru1,  // IARU Region 1
};

struct PlanBand {
    std::string_view name;  // "40 m"
    double lowKhz;
    double highKhz;
};

std::span<const PlanBand> PlanBands(BandPlan plan);

// The plan's band whose edges hold the frequency, edges included.
std::optional<PlanBand> FindPlanBand(BandPlan plan, double khz);

// "france", "iaru1": as the command line, the JSON and the saved options name it.
std::string_view PlanKey(BandPlan plan);
std::optional<BandPlan> PlanOfKey(std::string_view key);

// "France", "IARU Région 1": as the user reads it.
std::string_view PlanTitle(BandPlan plan);

}  // namespace levy
