// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/doublet.h"

#include <algorithm>
#include <array>

namespace levy {
namespace {

constexpr std::array<GroundChoice, 6> kChoices = {{
    {GroundPreset::FreeSpace, "libre", "espace libre", {GroundKind::FreeSpace, 1.0, 0.0}},
    {GroundPreset::Perfect, "parfait", "sol parfait", {GroundKind::Perfect, 1.0, 0.0}},
    {GroundPreset::Poor,
     "pauvre",
     "sol pauvre (εr 5, σ 0,001 S/m)",
     {GroundKind::Real, 5.0, 0.001}},
    {GroundPreset::Average,
     "moyen",
     "sol moyen (εr 13, σ 0,005 S/m)",
     {GroundKind::Real, 13.0, 0.005}},
    {GroundPreset::Good, "bon", "bon sol (εr 20, σ 0,03 S/m)", {GroundKind::Real, 20.0, 0.03}},
    {GroundPreset::SeaWater, "mer", "eau de mer (εr 80, σ 5 S/m)", {GroundKind::Real, 80.0, 5.0}},
}};

}  // namespace

std::span<const GroundChoice> GroundChoices() {
    return kChoices;
}

const GroundChoice& ChoiceOf(GroundPreset preset) {
    return *std::find_if(kChoices.begin(), kChoices.end(),
                         [preset](const GroundChoice& choice) { return choice.preset == preset; });
}

std::optional<GroundPreset> GroundPresetOfKey(std::string_view key) {
    const auto found =
        std::find_if(kChoices.begin(), kChoices.end(),
                     [key](const GroundChoice& choice) { return choice.key == key; });
    if (found == kChoices.end()) {
        return std::nullopt;
    }
    return found->preset;
}

}  // namespace levy
