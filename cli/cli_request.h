// What the command line asks for: the four box texts, the impedance and the bands.
#pragma once

#include <bitset>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculate.h"
#include "calculation_state.h"
#include "line_scan.h"

namespace levy::cli {

struct CliRequest {
    std::string armLength = kInitialArmLength;
    std::string wireVelocityFactor = kInitialWireVelocityFactor;
    std::string lineVelocityFactor = kInitialLineVelocityFactor;
    std::string maxLineLength = kInitialMaxLineLength;
    double threshold = kLowImpedanceThreshold;
    std::bitset<kBandCount> bands;
    bool crlf = false;
};

// Help or version: print text and leave with status 0.
struct EarlyExit {
    std::string text;
};

// A one-line French description of what is wrong with the arguments.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError or EarlyExit.
CliRequest ParseArguments(const std::vector<std::string>& arguments);

}  // namespace levy::cli
