// SPDX-License-Identifier: GPL-3.0-or-later
// The two-wire lines a Lévy antenna is fed with, as published: a nominal characteristic
// impedance and a matched loss that grows with the frequency.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace levy {

// Matched loss in dB per 100 m at f MHz: k0 + k1·√f + k2·f. The constant and the √f terms
// are the conductors' (skin effect, and the steel of copper-clad wire), the f term the
// dielectric's.
struct MatchedLoss {
    double k0 = 0.0;
    double k1 = 0.0;
    double k2 = 0.0;

    double ConductorDb(double mhz) const;
    double DielectricDb(double mhz) const;
    double TotalDb(double mhz) const;

    friend bool operator==(const MatchedLoss&, const MatchedLoss&) = default;
};

enum class LineKind {
    Ladder,    // window ladder line sold as 450 Ω
    TwinLead,  // 300 Ω
    OpenWire,  // 600 Ω
};

struct LinePreset {
    LineKind kind;
    std::string_view key;    // "echelle": as the command line names it
    std::string_view title;  // "échelle 450 Ω": as the user reads it
    double impedance;        // Ω, nominal, real
    MatchedLoss loss;
};

std::span<const LinePreset> LinePresets();
const LinePreset& PresetOf(LineKind kind);
std::optional<LineKind> LineKindOfKey(std::string_view key);

// Where a custom matched loss is given.
inline constexpr double kCustomLossMhz = 10.0;

// The line as the full model uses it.
struct LineConstants {
    double impedance = 0.0;  // Ω, nominal
    MatchedLoss loss;

    friend bool operator==(const LineConstants&, const LineConstants&) = default;
};

// The preset, with its impedance replaced when given, and its loss curve scaled to pass
// through lossAt10Mhz (dB per 100 m at 10 MHz) when given; 0 makes the line lossless.
LineConstants ConstantsOf(LineKind kind, std::optional<double> impedance = std::nullopt,
                          std::optional<double> lossAt10Mhz = std::nullopt);

}  // namespace levy
