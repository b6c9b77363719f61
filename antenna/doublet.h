// SPDX-License-Identifier: GPL-3.0-or-later
// The antenna the full model computes: one straight horizontal wire of two equal arms,
// centre-fed, at a height over a ground.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace levy {

enum class GroundKind {
    FreeSpace,
    Perfect,
    Real,  // Sommerfeld/Norton: the reflection-coefficient method fails below about 0.2 λ
};

struct Ground {
    GroundKind kind = GroundKind::Real;
    double relativePermittivity = 13.0;
    double conductivity = 0.005;  // S/m

    friend bool operator==(const Ground&, const Ground&) = default;
};

enum class GroundPreset { FreeSpace, Perfect, Poor, Average, Good, SeaWater };

struct GroundChoice {
    GroundPreset preset;
    std::string_view key;    // "moyen": as the command line names it
    std::string_view title;  // "moyen (εr 13, σ 0,005 S/m)": as the user reads it
    Ground ground;
};

std::span<const GroundChoice> GroundChoices();
const GroundChoice& ChoiceOf(GroundPreset preset);
std::optional<GroundPreset> GroundPresetOfKey(std::string_view key);

struct Doublet {
    double armLength = 0.0;     // m, each of the two
    double wireDiameter = 0.0;  // m
    double height = 0.0;        // m, above the ground
    Ground ground;

    friend bool operator==(const Doublet&, const Doublet&) = default;
};

}  // namespace levy
