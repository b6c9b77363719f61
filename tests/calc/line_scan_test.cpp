// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/line_scan.h"

#include <gtest/gtest.h>

#include "tests/support/scan_fixture.h"

namespace levy::test {
namespace {

constexpr double kLow = kLowImpedanceThreshold;
constexpr double kMedium = kMediumImpedanceThreshold;

struct ReportCase {
    const char* name;
    Inputs inputs;
    BandSelection bands;
    std::string_view body;  // the report after its heading
};

std::string PrintReportCase(const testing::TestParamInfo<ReportCase>& info) {
    return info.param.name;
}

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class FullReport : public testing::TestWithParam<ReportCase> {};

TEST_P(FullReport, MatchesByteForByte) {
    const ReportCase& c = GetParam();
    const Outcome outcome = Calculate(c.inputs, c.bands);
    ASSERT_FALSE(outcome.fault.has_value());
    EXPECT_EQ(outcome.report, std::string(kHeading) + std::string(c.body));
}

const std::string_view kSevenMegahertzLow = "0.00  à   4.1\r\n 15.5  à   20\r\n";

INSTANTIATE_TEST_SUITE_P(
    Scan, FullReport,
    testing::Values(
        ReportCase{"LowOneBand", {}, Bands({"7100"}), kSevenMegahertzLow},
        ReportCase{"MediumOneBand",
                   {.threshold = kMedium},
                   Bands({"7100"}),
                   "0.00  à   5.8\r\n 13.8  à   20\r\n"},
        ReportCase{"LowThreeBands",
                   {},
                   Bands({"3650", "7100", "14150"}),
                   " 3  à   4.1\r\n 15.5  à   16.7\r\n"},
        ReportCase{"MediumThreeBands",
                   {.threshold = kMedium},
                   Bands({"3650", "7100", "14150"}),
                   " 2.1  à   5.8\r\n 13.8  à   17.6\r\n"},
        ReportCase{"LowAllBands", {}, AllBands(), "Pas de solution\r\n"},
        ReportCase{"MediumAllBands", {.threshold = kMedium}, AllBands(), "Pas de solution\r\n"},
        ReportCase{"NoBand", {}, BandSelection(), "0.00  à   20\r\n"},
        // No factor is computed without a band, so a zero velocity factor is harmless.
        ReportCase{"NoBandZeroFactors",
                   {.wireVelocityFactor = "0", .lineVelocityFactor = ""},
                   BandSelection(),
                   "0.00  à   20\r\n"},
        ReportCase{"NegativeMaxClosesAtMax",
                   {.maxLineLength = "-0.5"},
                   BandSelection(),
                   "0.00  à  -0.5\r\n"},
        ReportCase{"NegativeMaxNoMatchAtZero",
                   {.maxLineLength = "-0.5"},
                   Bands({"14150"}),
                   "Pas de solution\r\n"},
        // The last pass lies beyond the maximum and opens a range that closes at once.
        ReportCase{"RangeStartAboveEnd",
                   {.maxLineLength = "15.4"},
                   Bands({"7100"}),
                   "0.00  à   4.1\r\n 15.5  à   15.4\r\n"},
        ReportCase{"ZeroMaxBothMatch", {.maxLineLength = "0"}, BandSelection(), "0.00  à   0\r\n"},
        // Arm 14.13 m puts the 7100 kHz edge between line lengths 0 and 0.1.
        ReportCase{"ZeroMaxClosedByLoop",
                   {.armLength = "14.13", .maxLineLength = "0"},
                   Bands({"7100"}),
                   "0.00  à   0.1\r\n"},
        // With a maximum of 1 the running sum after 11 steps lies below End and is examined;
        // arm 13.06 m makes that length the first to fail.
        ReportCase{"MaxOneExaminesBeyond",
                   {.armLength = "13.06", .maxLineLength = "1"},
                   Bands({"7100"}),
                   "0.00  à   1.1\r\n"},
        ReportCase{"DecimalCommasInBoxes",
                   {.armLength = "10,0",
                    .wireVelocityFactor = "0,95",
                    .lineVelocityFactor = "0,92",
                    .maxLineLength = "20,0"},
                   Bands({"7100"}),
                   kSevenMegahertzLow},
        ReportCase{"UnitAfterNumberIgnored",
                   {.armLength = "10 m", .maxLineLength = "20m"},
                   Bands({"7100"}),
                   kSevenMegahertzLow}),
    PrintReportCase);

struct FaultCase {
    const char* name;
    Inputs inputs;
    BandSelection bands;
    Fault fault;
    std::string_view reportBeforeFault;
};

std::string PrintFaultCase(const testing::TestParamInfo<FaultCase>& info) {
    return info.param.name;
}

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ScanFault, RaisesTypedErrorAndKeepsReport) {
    const FaultCase& c = GetParam();
    const Outcome outcome = Calculate(c.inputs, c.bands);
    ASSERT_TRUE(outcome.fault.has_value());
    EXPECT_EQ(*outcome.fault, c.fault);
    EXPECT_EQ(outcome.report, c.reportBeforeFault);
}

const std::string kHeadingOnly(kHeading);

INSTANTIATE_TEST_SUITE_P(
    Scan, ScanFault,
    testing::Values(
        FaultCase{"WireFactorZero",
                  {.wireVelocityFactor = "0"},
                  Bands({"7100"}),
                  Fault::WireVelocityFactorZero,
                  kHeadingOnly},
        FaultCase{"WireFactorZeroAndArmZero",
                  {.armLength = "0", .wireVelocityFactor = ""},
                  Bands({"7100"}),
                  Fault::WireVelocityFactorZero,
                  kHeadingOnly},
        FaultCase{"LineFactorZero",
                  {.lineVelocityFactor = "abc"},
                  Bands({"14150"}),
                  Fault::LineVelocityFactorZero,
                  kHeadingOnly},
        FaultCase{"BothFactorsZeroNamesTheWire",
                  {.wireVelocityFactor = "0", .lineVelocityFactor = "0"},
                  AllBands(),
                  Fault::WireVelocityFactorZero,
                  kHeadingOnly},
        FaultCase{"ArmOverflowsPhase",
                  {.armLength = "1e308"},
                  Bands({"7100"}),
                  Fault::Overflow,
                  kHeadingOnly},
        // Rounding the maximum for the closing value overflows after the range has opened.
        FaultCase{"RoundReportOverflows",
                  {.maxLineLength = "-1e307"},
                  BandSelection(),
                  Fault::Overflow,
                  "Longueurs de ligne possibles:\r\n\r\n0.00  à  "},
        FaultCase{"BoxTooLargeForDouble",
                  {.maxLineLength = "1e400"},
                  BandSelection(),
                  Fault::Overflow,
                  ""},
        FaultCase{"MaxAboveBound",
                  {.maxLineLength = "10000.01"},
                  BandSelection(),
                  Fault::MaxLineLengthTooLarge,
                  ""}),
    PrintFaultCase);

TEST(ScanFault, MidScanOverflowKeepsTheRangesAlreadyWritten) {
    const Outcome outcome = Calculate({.lineVelocityFactor = "1e-307"}, Bands({"1840"}));
    ASSERT_EQ(outcome.fault, Fault::Overflow);
    EXPECT_EQ(outcome.report.substr(0, kHeading.size()), kHeading);
    EXPECT_GT(outcome.report.size(), kHeading.size());
}

TEST(ScanBound, MaximumOfTenThousandIsAccepted) {
    const Outcome outcome = Calculate({.maxLineLength = "10000"}, BandSelection());
    ASSERT_FALSE(outcome.fault.has_value());
    EXPECT_EQ(outcome.report, std::string(kHeading) + "0.00  à   10000\r\n");
}

TEST(RoundReport, RemovesTheDriftOfTheRunningSum) {
    double length = 0.0;
    for (int step = 0; step < 200; ++step) {
        length += 0.1;
    }
    EXPECT_GT(length, 20.0);
    EXPECT_EQ(RoundReport(length), 20.0);
    EXPECT_EQ(RoundReport(4.1049), 4.1);
    EXPECT_EQ(RoundReport(0.125), 0.13);
    EXPECT_EQ(RoundReport(-0.5), -0.5);
}

}  // namespace
}  // namespace levy::test
