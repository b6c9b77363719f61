// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of reading and writing numbers, against any text and any double.
//  - Any text reads as a finite value or raises the overflow error, and nothing else.
//  - A finite value written by FormatNumber reads back as the same value to 15 significant
//    digits, unless those digits round beyond the largest double, where reading overflows.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "calc/calculation_error.h"
#include "calc/decimal_text.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckAnyTextReads(std::string_view text) {
    try {
        Require(std::isfinite(levy::ParseNumber(text)));
    } catch (const levy::CalculationError& error) {
        Require(error.fault() == levy::Fault::Overflow);
    }
}

bool RoundsBeyondLargestDouble(double value) {
    return std::fabs(value) > 1.79769313486231e308;
}

// Plus the read-back's own rounding to a double, and slack for pow.
double HalfUnitOfFifteenthDigit(double value) {
    const double magnitude = std::fabs(value);
    const double exponent = std::floor(std::log10(magnitude));
    const double ulp =
        std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    return 0.5 * std::pow(10.0, exponent - 14.0) * (1.0 + 1e-9) + ulp;
}

void CheckFormatReadsBack(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string text = levy::FormatNumber(value);
    Require(text[0] == (value < 0.0 ? '-' : ' '));
    double readBack = 0.0;
    try {
        readBack = levy::ParseNumber(text);
    } catch (const levy::CalculationError&) {
        Require(RoundsBeyondLargestDouble(value));
        return;
    }
    Require(levy::FormatNumber(readBack) == text);
    Require(std::fabs(readBack - value) <= HalfUnitOfFifteenthDigit(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckAnyTextReads(text);
    if (size >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        CheckFormatReadsBack(value);
    }
    return 0;
}
