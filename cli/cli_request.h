// What the command line asks for: the four box texts, the impedance and the bands.
#pragma once

#include <bitset>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculation_state.h"
#include "line_scan.h"

namespace levy::cli {

struct CliRequest {
    // The window's initial box texts.
    std::string armLength = "10";
    std::string wireVelocityFactor = "0.95";
    std::string lineVelocityFactor = "0.92";
    std::string maxLineLength = "20";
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
