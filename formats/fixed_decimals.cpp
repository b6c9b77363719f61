// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/fixed_decimals.h"

#include <array>
#include <charconv>

#include "text/number_chars.h"

namespace levy {

std::string FixedDecimals(double value, int decimals) {
    std::string text;
    AppendFixedDecimals(text, value, decimals);
    return text;
}

void AppendFixedDecimals(std::string& text, double value, int decimals) {
    std::array<char, 400> buffer;  // room for the largest double in fixed notation
    const auto result = WriteDouble(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
    text.append(buffer.data(), result.ptr);
}

double RoundedToDecimals(double value, int decimals) {
    const std::string text = FixedDecimals(value, decimals);
    double rounded = 0.0;
    ReadDouble(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

}  // namespace levy
