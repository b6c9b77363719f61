// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/decimal_text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <system_error>

#include "calc/calculation_error.h"
#include "text/number_chars.h"

namespace levy {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::string WithoutBlanks(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
                 [](char c) { return !IsBlank(c); });
    return compact;
}

template <typename Predicate>
std::size_t SkipWhile(std::string_view text, std::size_t pos, Predicate predicate) {
    while (pos < text.size() && predicate(text[pos])) {
        ++pos;
    }
    return pos;
}

// The leading number's text, split where its size in decimal digits can be told.
struct DecimalNumber {
    std::string_view mantissa;  // digits and point, no sign
    std::string_view exponent;  // "e-12" or empty
    bool negative = false;
};

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// End of an exponent starting at pos, or pos itself when none is complete there.
std::size_t ScanExponent(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || (text[pos] != 'e' && text[pos] != 'E')) {
        return pos;
    }
    std::size_t digitsStart = pos + 1;
    if (digitsStart < text.size() && IsSign(text[digitsStart])) {
        ++digitsStart;
    }
    const std::size_t digitsEnd = SkipWhile(text, digitsStart, IsDigit);
    return digitsEnd > digitsStart ? digitsEnd : pos;
}

// Returns false when the text does not start with a number.
bool ScanDecimal(std::string_view text, DecimalNumber& number) {
    std::size_t pos = 0;
    if (!text.empty() && IsSign(text[0])) {
        number.negative = text[0] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    const std::size_t integerEnd = SkipWhile(text, pos, IsDigit);
    std::size_t mantissaEnd = integerEnd;
    if (mantissaEnd < text.size() && text[mantissaEnd] == '.') {
        mantissaEnd = SkipWhile(text, mantissaEnd + 1, IsDigit);
    }
    const bool hasDigits = integerEnd > mantissaStart || mantissaEnd > integerEnd + 1;
    if (!hasDigits) {
        return false;
    }
    number.mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
    number.exponent = text.substr(mantissaEnd, ScanExponent(text, mantissaEnd) - mantissaEnd);
    return true;
}

// Saturated far beyond any text length, so that the sum below keeps its sign.
long long ExponentValue(std::string_view exponent) {
    constexpr long long kSaturation = 1'000'000'000'000'000;
    if (exponent.empty()) {
        return 0;
    }
    const bool negative = exponent[1] == '-';
    const std::size_t digitsStart = IsDigit(exponent[1]) ? 1 : 2;
    long long value = 0;
    for (std::size_t i = digitsStart; i < exponent.size(); ++i) {
        value = std::min(value * 10 + (exponent[i] - '0'), kSaturation);
    }
    return negative ? -value : value;
}

// k such that the value lies in [10^(k-1), 10^k): tells an overflow (k > 0)
// from an underflow when the conversion finds the value out of range.
long long DecimalMagnitude(const DecimalNumber& number) {
    const std::string_view mantissa = number.mantissa;
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return 0;
    }
    const long long position = first < point ? static_cast<long long>(point - first)
                                             : -static_cast<long long>(first - point - 1);
    return position + ExponentValue(number.exponent);
}

double ParseDecimal(std::string_view text) {
    DecimalNumber number;
    if (!ScanDecimal(text, number)) {
        return 0.0;
    }
    std::string digits(number.mantissa);
    digits += number.exponent;
    double value = 0.0;
    const auto result = ReadDouble(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (DecimalMagnitude(number) > 0) {
            throw CalculationError(Fault::Overflow);
        }
        value = 0.0;
    }
    return number.negative ? -value : value;
}

// Octal digits regrouped as hexadecimal ones, so that one exact conversion serves both:
// four octal digits make twelve bits, that is three hexadecimal digits.
std::string OctalAsHex(std::string_view octal) {
    std::string padded((4 - octal.size() % 4) % 4, '0');
    padded += octal;
    std::string hex;
    hex.reserve(padded.size() / 4 * 3);
    for (std::size_t group = 0; group < padded.size(); group += 4) {
        int bits = 0;
        for (std::size_t i = group; i < group + 4; ++i) {
            bits = bits * 8 + (padded[i] - '0');
        }
        for (int shift = 8; shift >= 0; shift -= 4) {
            hex += "0123456789abcdef"[(bits >> shift) & 0xF];
        }
    }
    return hex;
}

double ParseHexDigits(std::string_view hex) {
    if (hex.empty()) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = ReadHexDouble(hex.data(), hex.data() + hex.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        throw CalculationError(Fault::Overflow);
    }
    return value;
}

double ParseWholeNumber(std::string_view text) {
    const char radix = text[1];
    const std::string_view rest = text.substr(2);
    if (radix == 'h' || radix == 'H') {
        return ParseHexDigits(rest.substr(0, SkipWhile(rest, 0, IsHexDigit)));
    }
    return ParseHexDigits(OctalAsHex(rest.substr(0, SkipWhile(rest, 0, IsOctalDigit))));
}

bool StartsWholeNumber(std::string_view text) {
    return text.size() >= 2 && text[0] == '&' &&
           (text[1] == 'h' || text[1] == 'H' || text[1] == 'o' || text[1] == 'O');
}

// How many characters of a text without blanks ParseNumber reads as its number; 0 for none.
std::size_t LeadingNumberLength(std::string_view compact) {
    if (StartsWholeNumber(compact)) {
        const bool hexadecimal = compact[1] == 'h' || compact[1] == 'H';
        const std::size_t end = SkipWhile(compact, 2, hexadecimal ? IsHexDigit : IsOctalDigit);
        return end > 2 ? end : 0;
    }
    DecimalNumber number;
    if (!ScanDecimal(compact, number)) {
        return 0;
    }
    const std::size_t sign = IsSign(compact[0]) ? 1 : 0;
    return sign + number.mantissa.size() + number.exponent.size();
}

// A number still being written: with one more digit, it would take the whole text.
bool EndsInAnUnfinishedNumber(const std::string& compact) {
    return LeadingNumberLength(compact + '1') == compact.size() + 1;
}

// Where the text's non-blank character of rank `rank` stands, as typed.
std::size_t PositionOfNonBlank(std::string_view text, std::size_t rank) {
    std::size_t position = 0;
    for (; position < text.size(); ++position) {
        if (!IsBlank(text[position])) {
            if (rank == 0) {
                break;
            }
            --rank;
        }
    }
    return position;
}

std::string WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace

void ReplaceCommas(CalculationState& state) {
    // Commas are single bytes in UTF-8 and never part of a longer character.
    const std::size_t length = state.workText.size();
    for (state.bandIndex = 1; state.bandIndex <= length; ++state.bandIndex) {
        char& c = state.workText[state.bandIndex - 1];
        if (c == ',') {
            c = '.';
        }
    }
}

double ParseNumber(std::string_view text) {
    const std::string compact = WithoutBlanks(text);
    return StartsWholeNumber(compact) ? ParseWholeNumber(compact) : ParseDecimal(compact);
}

BoxTextReading ReadBoxText(std::string_view typed) {
    std::string pointed(typed);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    BoxTextReading reading;
    reading.value = ParseNumber(pointed);
    const std::string compact = WithoutBlanks(pointed);
    const std::size_t length = LeadingNumberLength(compact);
    reading.holdsANumber = length > 0;
    if (length < compact.size() && !EndsInAnUnfinishedNumber(compact)) {
        reading.ignored = WithoutTrailingBlanks(typed.substr(PositionOfNonBlank(typed, length)));
    }
    return reading;
}

}  // namespace levy
