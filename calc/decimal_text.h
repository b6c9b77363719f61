// SPDX-License-Identifier: GPL-3.0-or-later
// Text to number and back, with the decimal point only, whatever the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation_state.h"

namespace levy {

// Turns every comma of state.workText into a point; nothing else changes.
void ReplaceCommas(CalculationState& state);

// Blanks, tabs and line feeds are dropped wherever they stand; then the longest
// leading number is read: [sign] digits [. digits] [e [sign] digits], or &H / &O
// followed by hexadecimal or octal digits. No leading number reads as 0.
// Throws CalculationError (overflow) when the number is too large for a double.
double ParseNumber(std::string_view text);

// A blank (or the minus sign), then at most 15 significant digits without
// trailing zeros: " 4.1", " 20", " 0.5", "-0.5".
std::string FormatNumber(double value);

// The same without the blank that stands for a plus sign, for a number within a sentence:
// "4.1", "-0.5".
std::string NumberInText(double value);

}  // namespace levy
