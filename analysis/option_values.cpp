// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "calc/number_chars.h"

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

}  // namespace levy
