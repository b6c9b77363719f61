// SPDX-License-Identifier: GPL-3.0-or-later
// The press of "Calculer" as a value: what the window, the command line and the page each
// show comes from it.
#include "present/calculer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/input_box.h"
#include "calc/report_text.h"
#include "fast/calculate.h"

namespace levy::present {
namespace {

std::bitset<kBandCount> FirstBands(std::size_t count) {
    std::bitset<kBandCount> bands;
    for (std::size_t index = 0; index < count; ++index) {
        bands.set(index);
    }
    return bands;
}

// The press as the window made it before, through boxes it writes back.
std::string ReportByBoxes(const BoxTexts& texts, double threshold, std::bitset<kBandCount> bands) {
    PlainTextBox wire(texts.wireVelocityFactor);
    PlainTextBox arm(texts.armLength);
    PlainTextBox line(texts.lineVelocityFactor);
    PlainTextBox max(texts.maxLineLength);
    CalculationState state = LoadedState(threshold);
    std::string report;
    try {
        Calculate(state, {wire, arm, line, max}, BandSelection(bands), report);
    } catch (const CalculationError& error) {
        if (!report.empty() && !report.ends_with(kReportLineEnd)) {
            report += kReportLineEnd;
        }
        report += error.what();
    }
    return report;
}

TEST(PressCalculer, GivesTheReportTheBoxesAndTheFault) {
    struct Case {
        BoxTexts texts;
        std::size_t bands;
        std::optional<Fault> fault;
        std::vector<std::string> after;  // the four boxes, each rewritten but those after a fault
        std::size_t rewritten;
    };
    const std::vector<Case> cases = {
        {{"0,95", "10", "0,92", "20"}, 3, std::nullopt, {"0.95", "10", "0.92", "20"}, 4},
        {{"0", "10", "0.92", "20"}, 3, Fault::WireVelocityFactorZero, {"0", "10", "0.92", "20"}, 4},
        {{"0.95", "10", "0", "20"}, 3, Fault::LineVelocityFactorZero, {"0.95", "10", "0", "20"}, 4},
        {{"0.95", "10", "0.92", "20000"},
         1,
         Fault::MaxLineLengthTooLarge,
         {"0.95", "10", "0.92", "20000"},
         4},
        {{"0.95", "10", "0.92", "20"}, 0, std::nullopt, {"0.95", "10", "0.92", "20"}, 4},
        // Read too large: the boxes after it keep what was typed, commas and all.
        {{"1e999", "10,5", "0,92", "20"}, 3, Fault::Overflow, {"1e999", "10,5", "0,92", "20"}, 1},
    };
    for (const Case& c : cases) {
        const CalculerResult result =
            PressCalculer(c.texts, kLowImpedanceThreshold, FirstBands(c.bands));
        const std::string context = c.texts.wireVelocityFactor + " " + c.texts.maxLineLength;
        EXPECT_EQ(result.fault, c.fault) << context;
        EXPECT_EQ(result.report,
                  ReportByBoxes(c.texts, kLowImpedanceThreshold, FirstBands(c.bands)))
            << context;
        if (c.fault) {
            EXPECT_TRUE(result.report.ends_with(FaultMessage(*c.fault))) << context;
        }
        const std::vector<BoxAfterPress> boxes = {result.wireVelocityFactor, result.armLength,
                                                  result.lineVelocityFactor, result.maxLineLength};
        std::size_t rewritten = 0;
        for (std::size_t index = 0; index < boxes.size(); ++index) {
            EXPECT_EQ(boxes[index].text, c.after[index]) << context;
            rewritten += boxes[index].rewritten ? 1 : 0;
        }
        EXPECT_EQ(rewritten, c.rewritten) << context;
    }
}

}  // namespace
}  // namespace levy::present
