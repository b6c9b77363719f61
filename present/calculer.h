// SPDX-License-Identifier: GPL-3.0-or-later
// The press of "Calculer" as a value: the four boxes' texts, the impedance and the bands in;
// the report box, the boxes as they read after the press and the fault out. The window, the
// command line's report and the page all press it so.
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "calc/bands.h"
#include "calc/calculation_error.h"

namespace levy::present {

struct BoxTexts {
    std::string wireVelocityFactor;
    std::string armLength;
    std::string lineVelocityFactor;
    std::string maxLineLength;
};

// A box after the press: the boxes read before a fault are written back, their commas turned
// into points, and those after it keep what was typed.
struct BoxAfterPress {
    std::string text;
    bool rewritten = false;
};

struct CalculerResult {
    // CR LF line ends; after a fault, what was found and then its message on a line of its own.
    std::string report;
    BoxAfterPress wireVelocityFactor;
    BoxAfterPress armLength;
    BoxAfterPress lineVelocityFactor;
    BoxAfterPress maxLineLength;
    std::optional<Fault> fault;
};

// Throws only std::bad_alloc.
CalculerResult PressCalculer(const BoxTexts& texts, double threshold,
                             std::bitset<kBandCount> bands);

}  // namespace levy::present
