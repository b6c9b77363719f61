// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a person can type into the window, run through the window's own path:
// the four box texts read in order, then the scan. Every input must end in a complete
// report or one of the core's errors. The analysis of the same texts must say the same:
// its verdicts written as a report are the report, or it meets the same fault; and a
// column over a whole band, or with uncertain velocity factors, never suits where the
// exact frequency does not.
//
// Input: two bytes of choices (bits 0-12: the bands selected, bit 13: medium impedance,
// bit 14: whole band, bit 15: uncertain velocity factors), then the texts of the wire
// factor, arm, line factor and maximum boxes, separated by NUL.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "fast/calculate.h"

namespace {

constexpr std::string_view kHeading = "Longueurs de ligne possibles:\r\n\r\n";
constexpr unsigned kMediumImpedanceBit = 13;
constexpr unsigned kWholeBandBit = 14;
constexpr unsigned kUncertaintyBit = 15;
// Keeping every factor costs the whole exact scan: only for the shorter lines.
constexpr double kLongestLineWithFactors = 200.0;

std::array<std::string, 4> SplitBoxTexts(std::string_view rest) {
    std::array<std::string, 4> texts;
    for (std::size_t box = 0; box < texts.size(); ++box) {
        const std::size_t end = box + 1 < texts.size() ? rest.find('\0') : std::string_view::npos;
        texts[box] = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return texts;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct AnalysisOutcome {
    std::optional<levy::Analysis> analysis;
    std::optional<levy::Fault> fault;
};

AnalysisOutcome AnalyseTexts(const std::array<std::string, 4>& texts, double threshold,
                             const levy::ColumnChoice& choice, levy::FactorUncertainty uncertainty,
                             bool withFactors) {
    AnalysisOutcome outcome;
    try {
        levy::AnalysisRequest request;
        request.inputs = levy::ReadLineInputs({texts[0], texts[1], texts[2], texts[3]});
        request.threshold = threshold;
        request.columns = levy::ChooseColumns(choice);
        request.uncertainty = uncertainty;
        request.withFactors =
            withFactors && request.inputs.maxLineLength <= kLongestLineWithFactors;
        outcome.analysis = levy::Analyse(request);
    } catch (const levy::CalculationError& error) {
        outcome.fault = error.fault();
    } catch (const levy::ChoiceError&) {
    }
    return outcome;
}

void CheckAnalysisAgrees(const std::array<std::string, 4>& texts, double threshold,
                         const std::bitset<levy::kBandCount>& items, const std::string& report,
                         std::optional<levy::Fault> fault) {
    const AnalysisOutcome exact = AnalyseTexts(texts, threshold, {items, {}, {}}, {}, true);
    Require(exact.fault == fault);
    if (!exact.analysis) {
        return;
    }
    const double max = levy::ReadLineInputs({texts[0], texts[1], texts[2], texts[3]}).maxLineLength;
    Require(levy::AnalysisReport(*exact.analysis, max) == report);
}

// Whatever a wider column suits, the exact one suits too.
void CheckWiderColumnsSuitLess(const std::array<std::string, 4>& texts, double threshold,
                               const std::bitset<levy::kBandCount>& items, unsigned choices) {
    if (!((choices >> kWholeBandBit) & 1U) && !((choices >> kUncertaintyBit) & 1U)) {
        return;
    }
    const std::optional<levy::BandPlan> plan =
        (choices >> kWholeBandBit) & 1U ? std::optional(levy::BandPlan::Iaru1) : std::nullopt;
    const levy::FactorUncertainty uncertainty = (choices >> kUncertaintyBit) & 1U
                                                    ? levy::FactorUncertainty{0.01, 0.02}
                                                    : levy::FactorUncertainty{};
    const AnalysisOutcome exact = AnalyseTexts(texts, threshold, {items, {}, {}}, {}, false);
    const AnalysisOutcome wide =
        AnalyseTexts(texts, threshold, {items, {}, plan}, uncertainty, false);
    if (!exact.analysis || !wide.analysis) {
        return;
    }
    for (std::size_t sample = 0; sample < wide.analysis->sampleCount; ++sample) {
        Require(!wide.analysis->SampleMatches(sample) || exact.analysis->SampleMatches(sample));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const unsigned choices = data[0] | (unsigned{data[1]} << 8);
    const std::array<std::string, 4> texts =
        SplitBoxTexts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    levy::PlainTextBox wire(texts[0]);
    levy::PlainTextBox arm(texts[1]);
    levy::PlainTextBox line(texts[2]);
    levy::PlainTextBox max(texts[3]);
    const bool medium = (choices >> kMediumImpedanceBit) & 1U;
    levy::CalculationState state =
        levy::LoadedState(medium ? levy::kMediumImpedanceThreshold : levy::kLowImpedanceThreshold);
    const levy::BandSelection bands{std::bitset<levy::kBandCount>(choices)};
    const double threshold = state.threshold;
    std::string report;
    try {
        levy::Calculate(state, {wire, arm, line, max}, bands, report);
    } catch (const levy::CalculationError& error) {
        Require(report.empty() || report.starts_with(kHeading));
        CheckAnalysisAgrees(texts, threshold, std::bitset<levy::kBandCount>(choices), report,
                            error.fault());
        return 0;
    }
    CheckAnalysisAgrees(texts, threshold, std::bitset<levy::kBandCount>(choices), report, {});
    CheckWiderColumnsSuitLess(texts, threshold, std::bitset<levy::kBandCount>(choices), choices);
    Require(report.starts_with(kHeading) && report.ends_with("\r\n"));
    // Commas never survive in a box once read.
    Require(wire.Text().find(',') == std::string::npos);
    return 0;
}
