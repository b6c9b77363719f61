// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/line_scan.h"

#include <array>
#include <cmath>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "calc/report_text.h"

namespace levy {
namespace {

constexpr double kLineStep = 0.1;
constexpr double kRoundingOffset = 0.005;
constexpr double kRoundingScale = 100.0;

}  // namespace

SelectedBands::SelectedBands(const BandSource& source) {
    for (std::size_t index = 0; index < kBandCount; ++index) {
        if (source.IsSelected(index)) {
            bands_[count_++] = Read(index, source.ItemText(index));
        }
    }
}

SelectedBand SelectedBands::Read(std::size_t index, const std::string& text) {
    try {
        return {index, kSpeedConstant / ParseNumber(text), false};
    } catch (const CalculationError&) {
        return {index, 0.0, true};
    }
}

namespace {

// Every selected band is tested, with no early exit, so that a fault is raised at the
// first factor that meets it. The length terms are common to all bands and formed once.
void RunBandPass(CalculationState& state, const SelectedBands& bands, double armTerm) {
    const double electricalLength = armTerm + state.lineLength / state.lineVelocityFactor;
    const double scaledLength = electricalLength * (state.piValue + state.piValue);
    for (const SelectedBand& band : bands) {
        state.bandIndex = band.index;
        if (band.unreadable) {
            throw CalculationError(Fault::Overflow);
        }
        state.wavelength = RequireFinite(band.wavelength);
        state.factor = TruncatedFactor(state, scaledLength / state.wavelength);
        if (!FactorMatches(state)) {
            state.allBandsMatch = false;
        }
    }
    state.bandIndex = kBandCount;
}

void AppendRoundedLength(CalculationState& state, double length, const char* suffix,
                         std::string& report) {
    state.reportValue = RoundReport(length);
    report += FormatNumber(state.reportValue);
    report += suffix;
}

void ScanOneLength(CalculationState& state, const SelectedBands& bands, double armTerm,
                   std::string& report) {
    state.allBandsMatch = true;
    RunBandPass(state, bands, armTerm);
    if (state.allBandsMatch) {
        state.anyMatch = true;
        if (!state.previousMatch) {
            AppendRoundedLength(state, state.lineLength, kReportRangeJoin, report);
        }
    }
    if (!state.allBandsMatch && state.previousMatch) {
        AppendRoundedLength(state, state.lineLength, kReportLineEnd, report);
    }
    state.previousMatch = state.allBandsMatch;
    state.lineLength = RequireFinite(state.lineLength + kLineStep);
}

}  // namespace

double RoundReport(double length) {
    return RequireFinite(std::floor((length + kRoundingOffset) * kRoundingScale) / kRoundingScale);
}

void RunScan(CalculationState& state, const BandSource& bands, std::string& report) {
    report.clear();
    if (state.maxLineLength > kMaxAdmittedLineLength) {
        throw CalculationError(Fault::MaxLineLengthTooLarge);
    }
    state.lineLength = 0.0;
    state.allBandsMatch = true;
    state.anyMatch = false;
    report = kReportHeading;
    const SelectedBands selected(bands);
    const double armTerm = state.armLength / state.wireVelocityFactor;

    // Length 0 is tested once before the loop so that a range from 0 opens with a fixed text.
    RunBandPass(state, selected, armTerm);
    state.previousMatch = state.allBandsMatch;
    if (state.allBandsMatch) {
        report += kReportRangeFromZero;
        state.anyMatch = true;
    }

    // One step beyond the maximum, so that the drift of the running sum cannot exclude it.
    const double end = RequireFinite(state.maxLineLength + kLineStep);
    state.lineLength = 0.0;
    while (state.lineLength <= end) {
        ScanOneLength(state, selected, armTerm, report);
    }

    state.reportValue = RoundReport(state.maxLineLength);
    if (state.allBandsMatch) {
        report += FormatNumber(state.reportValue);
        report += kReportLineEnd;
    }
    if (!state.anyMatch) {
        report += kReportNoSolution;
    }
}

}  // namespace levy
