// SPDX-License-Identifier: GPL-3.0-or-later
// One press of "Calculer": the four boxes read in their fixed order, then the scan.
#pragma once

#include <string>

#include "calc/calculation_state.h"
#include "calc/input_box.h"
#include "calc/line_scan.h"

namespace levy {

// What the input boxes hold when the window opens, and what the command line assumes.
inline constexpr const char* kInitialArmLength = "10";
inline constexpr const char* kInitialWireVelocityFactor = "0.95";
inline constexpr const char* kInitialLineVelocityFactor = "0.92";
inline constexpr const char* kInitialMaxLineLength = "20";

struct InputBoxes {
    TextBox& wireVelocityFactor;
    TextBox& armLength;
    TextBox& lineVelocityFactor;
    TextBox& maxLineLength;
};

// The boxes show their commas turned into points even when a fault follows.
// Throws CalculationError; the report then holds what was written before it.
void Calculate(CalculationState& state, InputBoxes boxes, const BandSource& bands,
               std::string& report);

// A state as the window holds it after loading, with the given threshold.
CalculationState LoadedState(double threshold = kLowImpedanceThreshold);

}  // namespace levy
