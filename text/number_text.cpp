// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_text.h"

#include <array>
#include <charconv>

#include "text/number_chars.h"

namespace levy {

std::string NumberInText(double value) {
    const std::string text = FormatNumber(value);
    return text.front() == ' ' ? text.substr(1) : text;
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
