#include "line_scan.h"

#include <cmath>

#include "band_factor.h"
#include "calculation_error.h"
#include "decimal_text.h"

namespace levy {
namespace {

constexpr double kLineStep = 0.1;
constexpr double kRoundingOffset = 0.005;
constexpr double kRoundingScale = 100.0;
constexpr double kSpeedConstant = 300000.0;  // metres times kHz

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kHeading = "Longueurs de ligne possibles:\r\n\r\n";
constexpr const char* kRangeFromZero = "0.00  à  ";
constexpr const char* kRangeJoin = "  à  ";
constexpr const char* kNoSolution = "Pas de solution\r\n";

// Every item is visited, so each selected band is tested at every length.
void RunBandPass(CalculationState& state, const BandSource& bands) {
    for (state.BandIndex = 0; state.BandIndex < kBandCount; ++state.BandIndex) {
        if (!bands.IsSelected(state.BandIndex)) {
            continue;
        }
        const double frequency = ParseNumber(bands.ItemText(state.BandIndex));
        state.Wavelength = RequireFinite(kSpeedConstant / frequency);
        ComputeFactor(state);
        if (!FactorMatches(state)) {
            state.AllBandsMatch = false;
        }
    }
}

void AppendRoundedLength(CalculationState& state, double length, const char* suffix,
                         std::string& report) {
    state.ReportValue = RoundReport(length);
    report += FormatNumber(state.ReportValue);
    report += suffix;
}

void ScanOneLength(CalculationState& state, const BandSource& bands, std::string& report) {
    state.AllBandsMatch = true;
    RunBandPass(state, bands);
    if (state.AllBandsMatch) {
        state.AnyMatch = true;
        if (!state.PreviousMatch) {
            AppendRoundedLength(state, state.LineLength, kRangeJoin, report);
        }
    }
    if (!state.AllBandsMatch && state.PreviousMatch) {
        AppendRoundedLength(state, state.LineLength, kLineEnd, report);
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
    report = kHeading;

    // Length 0 is tested once before the loop so that a range from 0 opens with a fixed text.
    RunBandPass(state, bands);
    state.PreviousMatch = state.AllBandsMatch;
    if (state.AllBandsMatch) {
        report += kRangeFromZero;
        state.AnyMatch = true;
    }

    // One step beyond the maximum, so that the drift of the running sum cannot exclude it.
    const double end = RequireFinite(state.MaxLineLength + kLineStep);
    state.LineLength = 0.0;
    while (state.LineLength <= end) {
        ScanOneLength(state, bands, report);
    }

    state.ReportValue = RoundReport(state.MaxLineLength);
    if (state.AllBandsMatch) {
        report += FormatNumber(state.ReportValue);
        report += kLineEnd;
    }
    if (!state.AnyMatch) {
        report += kNoSolution;
    }
}

}  // namespace levy
