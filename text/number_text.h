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

}  // namespace levy
