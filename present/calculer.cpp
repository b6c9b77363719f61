// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/calculer.h"

#include "calc/input_box.h"
#include "calc/report_text.h"
#include "fast/calculate.h"

namespace levy::present {
namespace {

// A box that remembers whether the press wrote it back.
class RecordedBox : public TextBox {
public:
    // Moves the typed text in and leaves rewritten false, so a box that Calculate reads but does
    // not set reports the typed text unchanged.
    explicit RecordedBox(std::string text) { box_.text = std::move(text); }
    std::string Text() const override { return box_.text; }
    void SetText(const std::string& text) override {
        box_.text = text;
        box_.rewritten = true;
    }
    BoxAfterPress After() const { return box_; }

private:
    BoxAfterPress box_;
};

}  // namespace

// The four boxes and the result live outside the try block, so whatever Calculate wrote into them
// before throwing is still there to copy out. A CalculationError becomes the last line of the
// report plus the fault code.
CalculerResult PressCalculer(const BoxTexts& texts, double threshold,
                             std::bitset<kBandCount> bands) {
    RecordedBox wire(texts.wireVelocityFactor);
    RecordedBox arm(texts.armLength);
    RecordedBox line(texts.lineVelocityFactor);
    RecordedBox max(texts.maxLineLength);
    CalculationState state = LoadedState(threshold);
    CalculerResult result;
    try {
        Calculate(state, {wire, arm, line, max}, BandSelection(bands), result.report);
    } catch (const CalculationError& error) {
        // The message must begin its own line, so a line end is added when the report has text
        // that does not already finish with one.
        if (!result.report.empty() && !result.report.ends_with(kReportLineEnd)) {
            result.report += kReportLineEnd;
        }
        result.report += error.what();
        result.fault = error.fault();
    }
    result.wireVelocityFactor = wire.After();
    result.armLength = arm.After();
    result.lineVelocityFactor = line.After();
    result.maxLineLength = max.After();
    return result;
}

}  // namespace levy::present
