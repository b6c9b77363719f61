// SPDX-License-Identifier: GPL-3.0-or-later
// Strict readings of option values: unlike a box text, the whole text must be the number.
#pragma once

#include <optional>
#include <string_view>

namespace levy {

// A finite decimal number, with a point or a comma: "7100", "0,02", "1e3", "-0.5".
// Nothing else may stand around it, not even a blank.
std::optional<double> ReadStrictNumber(std::string_view text);

// Metres with at most two decimals, read exactly as whole centimetres: "10" is 1000,
// "0,05" is 5, ".5" is 50. No sign, no exponent, no blank.
std::optional<long long> ReadCentimetres(std::string_view text);

// Whether the text is written as ReadCentimetres reads it, whatever its size: such a text that
// does not read is too large.
bool IsCentimetresText(std::string_view text);

// Why ReadStrictNumber refuses a text: not a number as written, or a number written right
// whose size is beyond what a double holds (closer to 0 than the smallest, or beyond the
// largest).
enum class StrictNumberFault { Unreadable, TooCloseToZero, TooLarge };
StrictNumberFault WhyNotAStrictNumber(std::string_view text);

}  // namespace levy
