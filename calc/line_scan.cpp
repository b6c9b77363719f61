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
    const double electricalLength = armTerm + state.LineLength / state.LineVelocityFactor;
    const double scaledLength = electricalLength * (state.PiValue + state.PiValue);
    for (const SelectedBand& band : bands) {
        state.BandIndex = band.index;
        if (band.unreadable) {
            throw CalculationError(Fault::Overflow);
        }
        state.Wavelength = RequireFinite(band.wavelength);
        state.Factor = TruncatedFactor(state, scaledLength / state.Wavelength);
        if (!FactorMatches(state)) {
            state.AllBandsMatch = false;
        }
    }
    state.BandIndex = kBandCount;
}

void AppendRoundedLength(CalculationState& state, double length, const char* suffix,
                         std::string& report) {
    state.ReportValue = RoundReport(length);
    report += FormatNumber(state.ReportValue);
    report += suffix;
}

void ScanOneLength(CalculationState& state, const SelectedBands& bands, double armTerm,
                   std::string& report) {
    state.AllBandsMatch = true;
    RunBandPass(state, bands, armTerm);
    if (state.AllBandsMatch) {
        state.AnyMatch = true;
        if (!state.PreviousMatch) {
            AppendRoundedLength(state, state.LineLength, kReportRangeJoin, report);
        }
    }
    if (!state.AllBandsMatch && state.PreviousMatch) {
        AppendRoundedLength(state, state.LineLength, kReportLineEnd, report);
    }
    state.PreviousMatch = state.AllBandsMatch;
    state.LineLength = RequireFinite(state.LineLength + kLineStep);
}

}  // namespace

double RoundReport(double length) {
    return RequireFinite(std::floor((length + kRoundingOffset) * kRoundingScale) / kRoundingScale);
}

void RunScan(CalculationState& state, const BandSource& bands, std::string& report) {
    report.clear();
    if (state.MaxLineLength > kMaxAdmittedLineLength) {
        throw CalculationError(Fault::MaxLineLengthTooLarge);
    }
    state.LineLength = 0.0;
    state.AllBandsMatch = true;
    state.AnyMatch = false;
    report = kReportHeading;
    const SelectedBands selected(bands);
    const double armTerm = state.ArmLength / state.WireVelocityFactor;

    // Length 0 is tested once before the loop so that a range from 0 opens with a fixed text.
    RunBandPass(state, selected, armTerm);
    state.PreviousMatch = state.AllBandsMatch;
    if (state.AllBandsMatch) {
        report += kReportRangeFromZero;
        state.AnyMatch = true;
    }

    // One step beyond the maximum, so that the drift of the running sum cannot exclude it.
    const double end = RequireFinite(state.MaxLineLength + kLineStep);
    state.LineLength = 0.0;
    while (state.LineLength <= end) {
        ScanOneLength(state, selected, armTerm, report);
    }

    state.ReportValue = RoundReport(state.MaxLineLength);
    if (state.AllBandsMatch) {
        report += FormatNumber(state.ReportValue);
        report += kReportLineEnd;
    }
    if (!state.AnyMatch) {
        report += kReportNoSolution;
    }
}

}  // namespace levy
