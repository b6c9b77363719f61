// SPDX-License-Identifier: GPL-3.0-or-later
// The record one calculation works on, and the constants every result depends on.
#pragma once

#include <cstddef>
#include <string>

namespace levy {

// Five decimals, not full precision: every published result was computed with this value.
inline constexpr double kPiValue = 3.14159;
inline constexpr double kLowImpedanceThreshold = 0.8;
inline constexpr double kMediumImpedanceThreshold = 0.6;
// Wavelength in metres = kSpeedConstant / frequency in kHz.
inline constexpr double kSpeedConstant = 300000.0;

// Zero-filled at creation, as the window's record is; the window then sets
// piValue and threshold, and each calculation rewrites the rest before reading it.
struct CalculationState {
    bool allBandsMatch = false;
    bool previousMatch = false;
    bool anyMatch = false;
    std::string workText;
    // Band index in the band passes, character position in ReplaceCommas.
    std::size_t bandIndex = 0;
    double reportValue = 0.0;
    double factor = 0.0;
    double threshold = 0.0;
    double armLength = 0.0;
    double wireVelocityFactor = 0.0;
    double maxLineLength = 0.0;
    double lineVelocityFactor = 0.0;
    double lineLength = 0.0;
    double wavelength = 0.0;
    double piValue = 0.0;
};

}  // namespace levy
