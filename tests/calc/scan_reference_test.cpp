// SPDX-License-Identifier: GPL-3.0-or-later
// The scan against a literal reading of its algorithm: the list read and every band text
// parsed on every pass, ComputeFactor for every factor. Any change in the order of
// evaluation that moves a single bit of a factor shows up as a different report.
#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "calc/band_factor.h"
#include "calc/decimal_text.h"
#include "tests/support/scan_fixture.h"

namespace levy::test {
namespace {

void ReferenceBandPass(CalculationState& state, const BandSource& bands) {
    for (state.bandIndex = 0; state.bandIndex < kBandCount; ++state.bandIndex) {
        if (bands.IsSelected(state.bandIndex)) {
            state.wavelength = 300000.0 / ParseNumber(bands.ItemText(state.bandIndex));
            ComputeFactor(state);
            if (!(state.factor >= state.threshold)) {
                state.allBandsMatch = false;
            }
        }
    }
}

std::string ReferenceScan(CalculationState& state, const BandSource& bands) {
    std::string report = "Longueurs de ligne possibles:\r\n\r\n";
    state.lineLength = 0.0;
    state.allBandsMatch = true;
    state.anyMatch = false;
    ReferenceBandPass(state, bands);
    state.previousMatch = state.allBandsMatch;
    if (state.allBandsMatch) {
        report += "0.00  à  ";
        state.anyMatch = true;
    }
    const double end = state.maxLineLength + 0.1;
    for (state.lineLength = 0.0; state.lineLength <= end; state.lineLength += 0.1) {
        state.allBandsMatch = true;
        ReferenceBandPass(state, bands);
        if (state.allBandsMatch) {
            state.anyMatch = true;
            if (!state.previousMatch) {
                report += FormatNumber(RoundReport(state.lineLength)) + "  à  ";
            }
        }
        if (!state.allBandsMatch && state.previousMatch) {
            report += FormatNumber(RoundReport(state.lineLength)) + "\r\n";
        }
        state.previousMatch = state.allBandsMatch;
    }
    if (state.allBandsMatch) {
        report += FormatNumber(RoundReport(state.maxLineLength)) + "\r\n";
    }
    if (!state.anyMatch) {
        report += "Pas de solution\r\n";
    }
    return report;
}

TEST(ScanAgainstReference, SameReportForEveryInputOfAGrid) {
    unsigned seed = 12345;
    auto nextSelection = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return std::bitset<kBandCount>((seed >> 8) & ((1U << kBandCount) - 1));
    };
    int compared = 0;
    for (const char* arm : {"10", "7.5", "-3", "0.3", "21.4"}) {
        for (const char* wire : {"0.95", "1", "0.66"}) {
            for (const char* line : {"0.92", "0.66", "1"}) {
                for (const char* max : {"20", "0", "-0.5", "15.4", "37"}) {
                    for (double threshold : {kLowImpedanceThreshold, kMediumImpedanceThreshold}) {
                        const std::bitset<kBandCount> selection = nextSelection();
                        const BandSelection bands(selection);
                        const Outcome outcome = Calculate({arm, wire, line, max, threshold}, bands);
                        CalculationState state = LoadedState(threshold);
                        state.armLength = ParseNumber(arm);
                        state.wireVelocityFactor = ParseNumber(wire);
                        state.lineVelocityFactor = ParseNumber(line);
                        state.maxLineLength = ParseNumber(max);
                        ASSERT_EQ(outcome.report, ReferenceScan(state, bands))
                            << arm << " " << wire << " " << line << " " << max << " " << threshold
                            << " " << selection;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 450);
}

}  // namespace
}  // namespace levy::test
