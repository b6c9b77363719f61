// SPDX-License-Identifier: GPL-3.0-or-later
// A tuner's parts as they are built: a capacitor or a coil whose reactance comes with the
// series resistance of its Q, and the power that a network of them lets through.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "feedline/line_model.h"

namespace levy {

inline constexpr double kUnlimitedQ = std::numeric_limits<double>::infinity();

// A range of a part's value, both ends included.
struct PartRange {
    double min = 0.0;
    double max = 0.0;

    bool Holds(double value) const { return value >= min && value <= max; }

    friend bool operator==(const PartRange&, const PartRange&) = default;
};

// The power the stresses are given at unless the user says otherwise.
inline constexpr double kDefaultWatts = 100.0;
inline constexpr double kLeastWatts = 1.0;
inline constexpr double kMostWatts = 10'000.0;

// What the parts are built for, as peaks; none given, no limit.
struct PartRatings {
    std::optional<double> capacitorVolts;
    std::optional<double> coilVolts;
    std::optional<double> coilAmps;

    bool Any() const { return capacitorVolts || coilVolts || coilAmps; }

    friend bool operator==(const PartRatings&, const PartRatings&) = default;
};

// The typical ratings of the two common tuners: a manual T's air variables spaced for
// about 1 kV, an automatic L's relays of about 500 V across their contacts.
struct RatingsPreset {
    std::string_view key;  // as the command line names it
    PartRatings ratings;
};

inline constexpr std::array<RatingsPreset, 2> kRatingsPresets = {{
    {"t-air", {1000.0, {}, {}}},
    {"l-relais", {500.0, 500.0, {}}},
}};

inline const RatingsPreset* FindRatingsPreset(std::string_view key) {
    for (const RatingsPreset& preset : kRatingsPresets) {
        if (preset.key == key) {
            return &preset;
        }
    }
    return nullptr;
}

// The power sent and the ratings it is held to.
struct PowerSent {
    double watts = kDefaultWatts;
    PartRatings ratings;

    friend bool operator==(const PowerSent&, const PowerSent&) = default;
};

double AngularFrequency(double mhz);  // rad/s

// X/Q − jX with X = 1/(ωC); pf > 0.
Impedance CapacitorImpedance(double pf, double mhz, double q);

// X/Q + jX with X = ωL.
Impedance CoilImpedance(double uh, double mhz, double q);

// 10·log10(input power / load power) from the two as any one current or voltage gives
// them; infinite when the load takes nothing.
double PowerRatioDb(double inputPower, double loadPower);

}  // namespace levy
