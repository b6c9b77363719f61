// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written as the report writes them, with the decimal point only, whatever the user's
// locale.
#pragma once

#include <string>

namespace levy {

// A blank (or the minus sign), then at most 15 significant digits without
// trailing zeros: " 4.1", " 20", " 0.5", "-0.5".
std::string FormatNumber(double value);

// The same without the blank that stands for a plus sign, for a number within a sentence:
// "4.1", "-0.5".
std::string NumberInText(double value);

// The same with the decimal comma, for a French sentence: "4,1", "-0,5".
std::string NumberInFrenchText(double value);

// The fewest digits that read back to the value, in fixed notation but below a thousandth,
// where its zeros would hide the digits: "7100", "3.5", "5e-05".
std::string ShortestNumberText(double value);

}  // namespace levy
