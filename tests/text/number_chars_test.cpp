// SPDX-License-Identifier: GPL-3.0-or-later
// The C library fallback of the number conversions against the standard library's own:
// the same characters consumed, the same error, the same double, the same text.
#include "text/number_chars.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace levy {
namespace {

using ReadFunction = std::from_chars_result (*)(const char*, const char*, double&);

std::from_chars_result StandardRead(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result StandardHexRead(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::hex);
}

// A value that no text reads as, to see whether a failed read left it alone.
constexpr double kUntouched = -7.25;

struct Reading {
    std::ptrdiff_t consumed = 0;
    std::errc error{};
    double value = kUntouched;
};

Reading ReadWith(ReadFunction read, const std::string& text) {
    Reading reading;
    const auto result = read(text.data(), text.data() + text.size(), reading.value);
    reading.consumed = result.ptr - text.data();
    reading.error = result.ec;
    return reading;
}

// NaNs agree on their sign; their payload is nobody's business.
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    }
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ExpectSameReading(const std::string& text, bool hex) {
    const Reading expected = ReadWith(hex ? StandardHexRead : StandardRead, text);
    const Reading actual = ReadWith(hex ? fallback::ReadHexDouble : fallback::ReadDouble, text);
    EXPECT_EQ(actual.consumed, expected.consumed) << (hex ? "hex " : "") << '"' << text << '"';
    EXPECT_EQ(actual.error, expected.error) << (hex ? "hex " : "") << '"' << text << '"';
    EXPECT_PRED2(SameDouble, actual.value, expected.value)
        << (hex ? "hex " : "") << '"' << text << '"';
}

TEST(NumberCharsFallback, ReadsTheTableAsTheStandardLibrary) {
    const std::vector<std::string> texts = {
        // ordinary numbers, and where a number stops
        "0", "10", "-4.5", "0.95", ".5", "5.", "-.5", "1e3", "1E-2", "2e+2x", "1e", "1e+", "1e-",
        "3ex", "1.2.3", "12m", "007", "-0", "-0.0e0", "1,5", "0x1p3", "1_000",
        // what is no number at all
        "", "-", ".", "-.", "+1", " 1", "\t1", "e5", "--1", "abc",
        // inf and nan in their spellings
        "inf", "INF", "-Infinity", "infinit", "infx", "nan", "-NaN", "nan(12ab_)", "nan(", "nan(1",
        "nan()", "nan(!)", "na", "in",
        // the edges of the double range: the largest, the smallest subnormal, and past them
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
        "-1e400", "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324",
        "2.4703282292062328e-324", "2.4703282292062327e-324", "2.5e-324", "2.4e-324", "1e-400",
        "0e999999", "0.000e-99999999999", "1e-99999999999999999999", "1e99999999999999999999",
        "1e2147483648", "1e-2147483649",
        // long digit strings and halfway cases that a naive conversion rounds wrongly
        std::string(400, '9'), "0." + std::string(400, '0') + "1", "1" + std::string(300, '0'),
        "9007199254740993", "9007199254740992.0000000000000000001", "2.2250738585072012e-308",
        "0.1000000000000000055511151231257827021181583404541015625", "17.700000000000003",
        "1.00000000000000011102230246251565404236316680908203125"};
    for (const std::string& text : texts) {
        ExpectSameReading(text, false);
    }
    const std::vector<std::string> hexTexts = {"0",
                                               "ff",
                                               "1F",
                                               "1p4",
                                               "1P3",
                                               "1.8",
                                               ".8",
                                               "-.8p1",
                                               "1p",
                                               "1p+",
                                               "0x10",
                                               "g",
                                               "",
                                               ".",
                                               "-",
                                               "inf",
                                               "-nan",
                                               "1p-1074",
                                               "1p-1075",
                                               "1.8p-1075",
                                               "1p-1080",
                                               "1p1023",
                                               "1p1024",
                                               "1p99999999999999999999",
                                               "20000000000001",
                                               "20000000000003",
                                               "FFFFFFFFFFFFF8",
                                               "FFFFFFFFFFFFF7FFFFFF",
                                               std::string(260, 'f'),
                                               "fffffffffffff8" + std::string(242, '0'),
                                               "fffffffffffffc" + std::string(242, '0'),
                                               "0." + std::string(300, '0') + "1p-800"};
    for (const std::string& text : hexTexts) {
        ExpectSameReading(text, true);
    }
}

// Texts made of the characters a number is written with, so that every path of the scan
// and its stops is met.
std::string RandomNumberText(std::mt19937_64& random, bool hex) {
    static const std::string kDecimalAlphabet = "0123456789999000.eE+-infatyNAI()_x ";
    static const std::string kHexAlphabet = "0123456789abcdefABCDEF.pP+-infatyN()_x ";
    const std::string& alphabet = hex ? kHexAlphabet : kDecimalAlphabet;
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) {
        text += alphabet[pick(random)];
    }
    return text;
}

// Digits of every length with an exponent near the ends of the range.
std::string RandomDecimal(std::mt19937_64& random) {
    std::uniform_int_distribution<int> digitCount(1, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-345, 330);
    std::string text = random() % 2 ? "-" : "";
    const int count = digitCount(random);
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>('0' + digit(random));
        if (i == 0) {
            text += '.';
        }
    }
    return text + "e" + std::to_string(exponent(random));
}

TEST(NumberCharsFallback, ReadsRandomTextsAsTheStandardLibrary) {
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 30000; ++i) {
        ExpectSameReading(RandomNumberText(random, false), false);
        ExpectSameReading(RandomNumberText(random, true), true);
        ExpectSameReading(RandomDecimal(random), false);
        if (HasFailure()) {
            return;
        }
    }
}

std::string StandardText(double value, std::chars_format format, int precision) {
    std::array<char, 1200> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}
std::string FallbackText(double value, std::chars_format format, int precision) {
    std::array<char, 1200> buffer;
    const auto result = fallback::WriteDouble(buffer.data(), buffer.data() + buffer.size(), value,
                                              format, precision);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer.data(), result.ptr);
}
std::string StandardShortest(double value, std::chars_format format) {
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}
std::string FallbackShortest(double value, std::chars_format format) {
    std::array<char, 400> buffer;
    const auto result =
        fallback::WriteShortestDouble(buffer.data(), buffer.data() + buffer.size(), value, format);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer.data(), result.ptr);
}

// Every form the program writes numbers in, and a few more precisions.
void ExpectSameTexts(double value) {
    for (const auto format : {std::chars_format::fixed, std::chars_format::scientific}) {
        EXPECT_EQ(FallbackShortest(value, format), StandardShortest(value, format))
            << std::hexfloat << value;
    }
    EXPECT_EQ(FallbackText(value, std::chars_format::general, 15),
              StandardText(value, std::chars_format::general, 15))
        << std::hexfloat << value;
    for (const int decimals : {0, 1, 2, 3, 7}) {
        EXPECT_EQ(FallbackText(value, std::chars_format::fixed, decimals),
                  StandardText(value, std::chars_format::fixed, decimals))
            << std::hexfloat << value;
    }
    EXPECT_EQ(FallbackText(value, std::chars_format::scientific, 3),
              StandardText(value, std::chars_format::scientific, 3))
        << std::hexfloat << value;
}

TEST(NumberCharsFallback, WritesTheTableAsTheStandardLibrary) {
    const double kLimits[] = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.1,
        0.5,
        17.700000000000003,
        7100.0,
        5351.5,
        1e-3,
        9.999999999999999e-4,
        1.5e-7,
        1e22,
        1e23,
        123456789012345680000.0,
        9007199254740993.0,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::epsilon(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        0.05,
        0.15,
        0.25,
        2.675,
        1.0000000000000002,
        0.30000000000000004,
        // exact ties, which printf rounds to even
        0.125,
        0.375,
        2.5,
        -3.5,
        1125899906842624.5,
        4503599627370495.5,
    };
    for (const double value : kLimits) {
        ExpectSameTexts(value);
    }
    // Powers of two, where the doubles below are closer than those above.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        ExpectSameTexts(std::ldexp(1.0, exponent));
    }
    // printf's negative precision, and general's precision 0 taken as 1.
    EXPECT_EQ(FallbackText(1.5, std::chars_format::fixed, -3),
              StandardText(1.5, std::chars_format::fixed, -3));
    EXPECT_EQ(FallbackText(1.5, std::chars_format::general, 0),
              StandardText(1.5, std::chars_format::general, 0));
}

TEST(NumberCharsFallback, WritesRandomDoublesAsTheStandardLibrary) {
    std::mt19937_64 random(19700101);
    std::uniform_real_distribution<double> kilohertz(0.0, 1'000'000.0);
    std::uniform_int_distribution<int> tenths(0, 100'000);
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern, then the numbers the program meets: frequencies, lengths, factors.
        const double values[] = {std::bit_cast<double>(random()), kilohertz(random),
                                 tenths(random) * 0.1, std::round(kilohertz(random)) / 100.0};
        for (const double value : values) {
            ExpectSameTexts(value);
            const std::string shortest = StandardShortest(value, std::chars_format::scientific);
            ExpectSameReading(shortest, false);
        }
        if (HasFailure()) {
            return;
        }
    }
}

TEST(NumberCharsFallback, TellsWhenTheTextDoesNotFit) {
    std::array<char, 4> buffer;
    char* const last = buffer.data() + buffer.size();
    const auto fixed =
        fallback::WriteDouble(buffer.data(), last, 123.456, std::chars_format::fixed, 2);
    const auto expected = std::to_chars(buffer.data(), last, 123.456, std::chars_format::fixed, 2);
    EXPECT_EQ(fixed.ec, expected.ec);
    EXPECT_EQ(fixed.ptr, expected.ptr);
    const auto shortest =
        fallback::WriteShortestDouble(buffer.data(), last, 0.125, std::chars_format::scientific);
    EXPECT_EQ(shortest.ec, std::errc::value_too_large);
    EXPECT_EQ(shortest.ptr, last);
}

TEST(NumberCharsFallback, BitCastIsTheStandardOne) {
    for (const double value : {0.0, -0.0, 1.0, 0.8, std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(fallback::BitCast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(value));
        EXPECT_EQ(fallback::BitCast<double>(std::bit_cast<std::uint64_t>(value)), value);
    }
}

// The build makes a French locale of its own (LOCPATH); a program that chose it must still
// read and write points.
class NumberCharsInFrenchLocale : public testing::Test {
protected:
    void SetUp() override {
        if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
            GTEST_SKIP() << "no fr_FR.UTF-8 locale (LOCPATH)";
        }
        std::array<char, 16> printed{};
        std::snprintf(printed.data(), printed.size(), "%.1f", 1.5);
        ASSERT_STREQ(printed.data(), "1,5") << "the locale is not in force";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(NumberCharsInFrenchLocale, FallbackKeepsTheDecimalPoint) {
    EXPECT_EQ(FallbackText(1.5, std::chars_format::fixed, 2), "1.50");
    EXPECT_EQ(FallbackText(0.25, std::chars_format::general, 15), "0.25");
    EXPECT_EQ(FallbackShortest(5351.5, std::chars_format::fixed), "5351.5");
    EXPECT_EQ(FallbackShortest(0.00015, std::chars_format::scientific), "1.5e-04");
    const Reading point = ReadWith(fallback::ReadDouble, "0.95");
    EXPECT_EQ(point.value, 0.95);
    EXPECT_EQ(point.consumed, 4);
    const Reading comma = ReadWith(fallback::ReadDouble, "0,95");
    EXPECT_EQ(comma.value, 0.0);
    EXPECT_EQ(comma.consumed, 1);
    const Reading hex = ReadWith(fallback::ReadHexDouble, "1.8");
    EXPECT_EQ(hex.value, 1.5);
}

}  // namespace
}  // namespace levy
