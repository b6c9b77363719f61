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
// PiValue and Threshold, and each calculation rewrites the rest before reading it.
struct CalculationState {
    bool AllBandsMatch = false;
    bool PreviousMatch = false;
    bool AnyMatch = false;
    std::string WorkText;
    // Band index in the band passes, character position in ReplaceCommas.
    std::size_t BandIndex = 0;
    double ReportValue = 0.0;
    double Factor = 0.0;
    double Threshold = 0.0;
    double ArmLength = 0.0;
    double WireVelocityFactor = 0.0;
    double MaxLineLength = 0.0;
    double LineVelocityFactor = 0.0;
    double LineLength = 0.0;
    double Wavelength = 0.0;
    double PiValue = 0.0;
};

}  // namespace levy
