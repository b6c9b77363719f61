// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "text/number_chars.h"

namespace levy {

std::string NumberInText(double value) {
    const std::string text = FormatNumber(value);
    return text.front() == ' ' ? text.substr(1) : text;
}

std::string NumberInFrenchText(double value) {
    std::string text = NumberInText(value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string ShortestNumberText(double value) {
    constexpr double kSmallestFixed = 1e-3;
    std::array<char, 400> buffer;  // room for any double in fixed notation
    const auto format = std::fabs(value) < kSmallestFixed && value != 0.0
                            ? std::chars_format::scientific
                            : std::chars_format::fixed;
    const auto result =
        WriteShortestDouble(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatNumber(double value) {
    if (value == 0.0) {
        value = 0.0;  // no minus sign for a negative zero
    }
    std::array<char, 32> buffer{};
    buffer[0] = ' ';
    char* const first = value < 0.0 ? buffer.data() : buffer.data() + 1;
    const auto result =
        WriteDouble(first, buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace levy
