// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedline/line_presets.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace levy {
namespace {

// dB per 100 ft to dB per 100 m.
constexpr double kPer100Ft = 100.0 / 30.48;

// The sources and the conversions are in docs/dev/full-model.md. The ladder line is a measured one,
// 18 AWG copper-clad steel, whose loss at HF is nearly twice the catalogue figure; the other
// two are the common published figures, converted from 100 ft.
constexpr std::array<LinePreset, 3> kPresets = {{
    {LineKind::Ladder, "echelle", "échelle 450 Ω", 400.0, {0.70, 0.055, 0.0039}},
    {LineKind::TwinLead,
     "twin",
     "twin-lead 300 Ω",
     300.0,
     {0.021715 * kPer100Ft, 0.092240 * kPer100Ft, 0.001089 * kPer100Ft}},
    {LineKind::OpenWire,
     "ouverte",
     "ligne ouverte 600 Ω",
     600.0,
     {0.003619 * kPer100Ft, 0.019219 * kPer100Ft, 0.000090 * kPer100Ft}},
}};

}  // namespace

double MatchedLoss::ConductorDb(double mhz) const {
    return k0 + k1 * std::sqrt(mhz);
}

double MatchedLoss::DielectricDb(double mhz) const {
    return k2 * mhz;
}

double MatchedLoss::TotalDb(double mhz) const {
    return ConductorDb(mhz) + DielectricDb(mhz);
}

std::span<const LinePreset> LinePresets() {
    return kPresets;
}

const LinePreset& PresetOf(LineKind kind) {
    return *std::find_if(kPresets.begin(), kPresets.end(),
                         [kind](const LinePreset& preset) { return preset.kind == kind; });
}

std::optional<LineKind> LineKindOfKey(std::string_view key) {
    const auto found = std::find_if(kPresets.begin(), kPresets.end(),
                                    [key](const LinePreset& preset) { return preset.key == key; });
    if (found == kPresets.end()) {
        return std::nullopt;
    }
    return found->kind;
}

LineConstants ConstantsOf(LineKind kind, std::optional<double> impedance,
                          std::optional<double> lossAt10Mhz) {
    const LinePreset& preset = PresetOf(kind);
    LineConstants constants{impedance.value_or(preset.impedance), preset.loss};
    if (lossAt10Mhz) {
        // The preset's share between conductors and dielectric, at the level given.
        const double scale = *lossAt10Mhz / preset.loss.TotalDb(kCustomLossMhz);
        constants.loss = {preset.loss.k0 * scale, preset.loss.k1 * scale, preset.loss.k2 * scale};
    }
    return constants;
}

}  // namespace levy
