// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers for files other programs read: a decimal point and a fixed count of decimals,
// whatever the user's locale.
#pragma once

#include <string>

namespace levy {

// "17.7" for 17.700000000000003 with one decimal.
std::string FixedDecimals(double value, int decimals);

// The same, appended to a text, without building a text of its own.
void AppendFixedDecimals(std::string& text, double value, int decimals);

// The double nearest to the value written with that many decimals.
double RoundedToDecimals(double value, int decimals);

}  // namespace levy
