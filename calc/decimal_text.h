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

// What a box's text reads as by ReadInputBox's rule (commas as points, then ParseNumber), and
// what of the text that reading leaves out, so that a front end can say so.
struct BoxTextReading {
    double value = 0.0;
    bool holdsANumber = false;  // false: no number leads the text, which reads 0
    // What follows the number, as typed from its first character on, trailing blanks left out.
    // Empty when the number takes the whole text, blanks within it aside ("2 45"), or when all
    // that follows only begins a number's next part at the text's end ("1e", "-", "&H").
    std::string ignored;
};

// Throws CalculationError (overflow) as ParseNumber does.
BoxTextReading ReadBoxText(std::string_view typed);

}  // namespace levy
