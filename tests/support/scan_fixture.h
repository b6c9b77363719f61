// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one calculation the way the window does, from box texts and a band choice.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "fast/calculate.h"

namespace levy::test {

inline constexpr std::string_view kHeading = "Longueurs de ligne possibles:\r\n\r\n";

struct Inputs {
    std::string armLength = kInitialArmLength;
    std::string wireVelocityFactor = kInitialWireVelocityFactor;
    std::string lineVelocityFactor = kInitialLineVelocityFactor;
    std::string maxLineLength = kInitialMaxLineLength;
    double threshold = kLowImpedanceThreshold;
};

struct Outcome {
    std::string report;
    std::optional<Fault> fault;
};

inline BandSelection Bands(std::initializer_list<std::string_view> texts) {
    BandSelection bands;
    for (std::string_view text : texts) {
        bands.Select(FindBand(text).value());
    }
    return bands;
}

inline BandSelection AllBands() {
    BandSelection bands;
    bands.SelectAll();
    return bands;
}

inline Outcome Calculate(const Inputs& inputs, const BandSource& bands) {
    PlainTextBox wire(inputs.wireVelocityFactor);
    PlainTextBox arm(inputs.armLength);
    PlainTextBox line(inputs.lineVelocityFactor);
    PlainTextBox max(inputs.maxLineLength);
    CalculationState state = LoadedState(inputs.threshold);
    Outcome outcome;
    try {
        levy::Calculate(state, {wire, arm, line, max}, bands, outcome.report);
    } catch (const CalculationError& error) {
        outcome.fault = error.fault();
    }
    return outcome;
}

}  // namespace levy::test
