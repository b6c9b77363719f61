// SPDX-License-Identifier: GPL-3.0-or-later
// How the boxes' texts read as numbers, with the decimal point only, whatever the user's
// locale; the numbers are written back by text/number_text.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation_state.h"
#include "text/number_text.h"

namespace levy {

// Turns every comma of state.workText into a point; nothing else changes.
void ReplaceCommas(CalculationState& state);

// Blanks, tabs and line feeds are dropped wherever they stand; then the longest
// leading number is read: [sign] digits [. digits] [e [sign] digits], or &H / &O
// followed by hexadecimal or octal digits. No leading number reads as 0.
// Throws CalculationError (overflow) when the number is too large for a double.
double ParseNumber(std::string_view text);

}  // namespace levy
