// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/decimal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/calculation_error.h"
#include "calc/input_box.h"

namespace levy {
namespace {

struct ParseCase {
    std::string text;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseNumberReads : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberReads, LongestLeadingNumber) {
    EXPECT_EQ(ParseNumber(GetParam().text), GetParam().value) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberReads,
    testing::Values(ParseCase{"10", 10}, ParseCase{"0.95", 0.95}, ParseCase{"-4.5", -4.5},
                    ParseCase{"+3", 3}, ParseCase{".5", 0.5}, ParseCase{"5.", 5}, ParseCase{"", 0},
                    ParseCase{"abc", 0}, ParseCase{"-", 0}, ParseCase{".", 0}, ParseCase{"+-1", 0},
                    // Blanks go first, wherever they stand.
                    ParseCase{"2 45", 245}, ParseCase{" \t1\n2 ", 12}, ParseCase{"- 7", -7},
                    ParseCase{"\r5", 0},
                    // A unit after the number is ignored; the second point ends it.
                    ParseCase{"12m", 12}, ParseCase{"1.2.3", 1.2}, ParseCase{"1,5", 1},
                    ParseCase{"1e3", 1000}, ParseCase{"1E-2", 0.01}, ParseCase{"2e+2x", 200},
                    ParseCase{"1e", 1}, ParseCase{"1e+", 1}, ParseCase{"3ex", 3},
                    ParseCase{"1e-400", 0}, ParseCase{"0e999999", 0}, ParseCase{"&H1F", 31},
                    ParseCase{"&h10", 16}, ParseCase{"&O17", 15}, ParseCase{"&o78", 7},
                    ParseCase{"&H", 0}, ParseCase{"&Hg", 0}, ParseCase{"&X1", 0},
                    ParseCase{"& H 1 F", 31},
                    ParseCase{"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
                    ParseCase{"&O1777777777777777777777", 18446744073709551615.0},
                    ParseCase{"1" + std::string(300, '0'), 1e300}));

class ParseNumberOverflows : public testing::TestWithParam<std::string> {};

TEST_P(ParseNumberOverflows, RaisesOverflowFault) {
    try {
        ParseNumber(GetParam());
        ADD_FAILURE() << "no fault for " << GetParam();
    } catch (const CalculationError& error) {
        EXPECT_EQ(error.fault(), Fault::Overflow);
        EXPECT_STREQ(error.what(), "Dépassement de capacité : une valeur saisie est trop grande.");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberOverflows,
                         testing::Values("1e400", "-1e400", "1" + std::string(400, '0'),
                                         "0.001e99999999999999999999", "&H" + std::string(300, 'F'),
                                         "&O" + std::string(400, '7')));

struct FormatCase {
    double value;
    std::string text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class FormatNumberWrites : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberWrites, BlankOrSignThenDigits) {
    EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatNumberWrites,
    testing::Values(FormatCase{4.1, " 4.1"}, FormatCase{20, " 20"}, FormatCase{0, " 0"},
                    FormatCase{-0.0, " 0"}, FormatCase{0.5, " 0.5"}, FormatCase{-0.5, "-0.5"},
                    FormatCase{-12.25, "-12.25"}, FormatCase{0.1 + 0.2, " 0.3"},
                    FormatCase{20.000000000000004, " 20"},
                    FormatCase{123456789012345.6, " 123456789012346"}, FormatCase{1e15, " 1e+15"}));

// Values the fuzzer met: a 15-digit text may lie just over half a unit of its last digit
// from the value once read back, and the largest doubles write a text too large to read.
TEST(FormatNumber, ReadsBackToFifteenSignificantDigits) {
    for (double value : {4.1, -0.5, 1.004549228867175e-124, 6.0134700231528552e-154, 5e-324,
                         1.79769313486231e308}) {
        const std::string text = FormatNumber(value);
        const double readBack = ParseNumber(text);
        EXPECT_EQ(FormatNumber(readBack), text);
        EXPECT_NEAR(readBack / value, 1.0, 6e-15) << text;
    }
    EXPECT_THROW(ParseNumber(FormatNumber(1.7976931348623157e308)), CalculationError);
}

TEST(ReplaceCommas, TurnsEveryCommaIntoAPointAndNothingElse) {
    CalculationState state;
    state.workText = "1,2, é,x,";
    ReplaceCommas(state);
    EXPECT_EQ(state.workText, "1.2. é.x.");
}

TEST(ReplaceCommas, WorksOnTextsBeyondSixteenBitLengths) {
    for (std::size_t length : {32767u, 32768u, 100000u}) {
        CalculationState state;
        state.workText = std::string(length - 1, '1') + ",";
        ReplaceCommas(state);
        EXPECT_EQ(state.workText, std::string(length - 1, '1') + ".");
    }
}

TEST(ReadInputBox, ShowsPointsAndReadsTheShownText) {
    CalculationState state;
    PlainTextBox box("10,5");
    EXPECT_EQ(ReadInputBox(state, box), 10.5);
    EXPECT_EQ(box.Text(), "10.5");
    PlainTextBox twoCommas("1,2,3");
    EXPECT_EQ(ReadInputBox(state, twoCommas), 1.2);
    EXPECT_EQ(twoCommas.Text(), "1.2.3");
}

TEST(ReadInputBox, RewritesTheBoxBeforeAnOverflow) {
    CalculationState state;
    PlainTextBox box("1,5e400");
    EXPECT_THROW(ReadInputBox(state, box), CalculationError);
    EXPECT_EQ(box.Text(), "1.5e400");
}

// What the reading leaves out of a box's text, beside the value it reads; the value is always
// the box's own reading, bit for bit.
struct LeftOutCase {
    std::string text;
    double value;
    bool holdsANumber;
    std::string ignored;
};

TEST(ReadBoxText, TellsTheValueReadAndWhatTheReadingLeavesOut) {
    const LeftOutCase cases[] = {
        {"", 0, false, ""},
        {"10", 10, true, ""},
        {"10,5", 10.5, true, ""},
        {"2 45", 245, true, ""},  // blanks within a number are the rule, not a text left out
        {" \t1\n2 ", 12, true, ""},
        {"1e3", 1000, true, ""},
        {"&H10", 16, true, ""},
        {"&o17", 15, true, ""},
        {"5.", 5, true, ""},
        // A number left unfinished at the end changes nothing of the value.
        {"1e", 1, true, ""},
        {"1e-", 1, true, ""},
        {"-", 0, false, ""},
        {".", 0, false, ""},
        {"&H", 0, false, ""},
        // Text after the number, as typed, its trailing blanks left out.
        {"67ft", 67, true, "ft"},
        {"67'", 67, true, "'"},
        {"20 m", 20, true, "m"},
        {"20 m ", 20, true, "m"},
        {"2 0 m 5", 20, true, "m 5"},
        {"10.5.3", 10.5, true, ".3"},
        {"10,5,3", 10.5, true, ",3"},
        {"1e3e", 1000, true, "e"},
        {"3ex", 3, true, "ex"},
        {"1-", 1, true, "-"},
        {"&H1G", 1, true, "G"},
        {"&O8", 0, false, "&O8"},
        {"&", 0, false, "&"},
        {"abc", 0, false, "abc"},
        {"+-1", 0, false, "+-1"},
        {"m12", 0, false, "m12"},
        {"\r5", 0, false, "\r5"},
        {"12 é", 12, true, "é"},
    };
    for (const LeftOutCase& c : cases) {
        const BoxTextReading reading = ReadBoxText(c.text);
        CalculationState state;
        PlainTextBox box(c.text);
        EXPECT_EQ(reading.value, ReadInputBox(state, box)) << '"' << c.text << '"';
        EXPECT_EQ(reading.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(reading.holdsANumber, c.holdsANumber) << '"' << c.text << '"';
        EXPECT_EQ(reading.ignored, c.ignored) << '"' << c.text << '"';
    }
}

TEST(ReadBoxText, OverflowsAsTheBoxDoesAndTakesTheLongestText) {
    EXPECT_THROW(ReadBoxText("1e400"), CalculationError);
    EXPECT_THROW(ReadBoxText("1,5e400 m"), CalculationError);
    const std::string longest = std::string(39999, ' ') + "5";
    EXPECT_EQ(ReadBoxText(longest).value, 5);
    EXPECT_EQ(ReadBoxText(longest).ignored, "");
    EXPECT_EQ(ReadBoxText(std::string(39998, '0') + "m").ignored, "m");
}

}  // namespace
}  // namespace levy
