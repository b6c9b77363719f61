// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "text/number_chars.h"

namespace levy {
namespace {

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr long long kCentimetresPerMetre = 100;
constexpr long long kMaxWholeMetres =
    std::numeric_limits<long long>::max() / kCentimetresPerMetre - 1;

std::optional<long long> ReadWholeMetres(std::string_view digits) {
    long long metres = 0;
    for (const char digit : digits) {
        const int value = digit - '0';
        if (metres > (kMaxWholeMetres - value) / 10) {
            return std::nullopt;
        }
        metres = metres * 10 + value;
    }
    return metres;
}

// An exponent's value, held far beyond any double's so that it cannot overflow.
long long SaturatedExponent(std::string_view text) {
    constexpr long long kFarBeyondAnyDouble = 1'000'000'000'000;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    long long exponent = 0;
    for (const char digit : text) {
        exponent = std::min(exponent * 10 + (digit - '0'), kFarBeyondAnyDouble);
    }
    return negative ? -exponent : exponent;
}

// The power of ten of the first significant digit of a well-formed number with a point: 2 for
// "123", -3 for "0.00123", 398 for "1e400". None for a number of zeros.
std::optional<long long> DecimalMagnitude(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    if (!mantissa.empty() && mantissa.front() == '-') {
        mantissa.remove_prefix(1);
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const long long power = first < point ? static_cast<long long>(point - first - 1)
                                          : -static_cast<long long>(first - point);
    return power + (e == std::string_view::npos ? 0 : SaturatedExponent(text.substr(e + 1)));
}

}  // namespace

std::optional<double> ReadStrictNumber(std::string_view text) {
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    const char* const end = pointed.data() + pointed.size();
    double value = 0.0;
    const auto [stop, error] = ReadDouble(pointed.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> ReadCentimetres(std::string_view text) {
    const std::size_t separator = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, separator);
    const std::string_view decimals =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    if ((whole.empty() && decimals.empty()) || decimals.size() > 2 || !AllDigits(whole) ||
        !AllDigits(decimals)) {
        return std::nullopt;
    }
    const std::optional<long long> metres = ReadWholeMetres(whole);
    if (!metres) {
        return std::nullopt;
    }
    long long hundredths = 0;
    for (std::size_t place = 0; place < 2; ++place) {
        hundredths = hundredths * 10 + (place < decimals.size() ? decimals[place] - '0' : 0);
    }
    return *metres * kCentimetresPerMetre + hundredths;
}

bool IsCentimetresText(std::string_view text) {
    const std::size_t separator = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, separator);
    const std::string_view decimals =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    return !(whole.empty() && decimals.empty()) && decimals.size() <= 2 && AllDigits(whole) &&
           AllDigits(decimals);
}

StrictNumberFault WhyNotAStrictNumber(std::string_view text) {
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    const char* const end = pointed.data() + pointed.size();
    double value = 0.0;
    const auto [stop, error] = ReadDouble(pointed.data(), end, value);
    if (error != std::errc::result_out_of_range || stop != end) {
        return StrictNumberFault::Unreadable;
    }
    const std::optional<long long> magnitude = DecimalMagnitude(pointed);
    return magnitude && *magnitude < 0 ? StrictNumberFault::TooCloseToZero
                                       : StrictNumberFault::TooLarge;
}

}  // namespace levy
