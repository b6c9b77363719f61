// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary scan against the exact scan on every input: the same report, the same
// fault after the same partial report, and the same state left behind. With a byte of span
// choices after the doubles, the columns that span an interval too (whole bands, uncertain
// velocity factors): their predicted runs against every factor, and the analysis at the
// speed of its boundaries against the exact analysis.
//
// Input: two bytes of choices (bits 0-12: the bands selected, bit 13: medium impedance,
// bit 14: a threshold of its own, bit 15: a circle constant of its own), then raw
// little-endian doubles: arm, wire factor, line factor, maximum, [threshold], [constant].
// Missing doubles keep the window's initial values. Then, optionally, one byte of span
// choices (bit 0: whole bands, bit 1: of IARU Region 1 rather than France, bit 2: an
// uncertain wire factor, bit 3: an uncertain line factor, bit 4: one more frequency) and the
// doubles it asks for: [wire's uncertainty], [line's uncertainty], [frequency in kHz].
#include <bit>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "fast/boundary_scan.h"
#include "fast/calculate.h"
#include "fast/line_lengths.h"
#include "fast/span_runs.h"

namespace {

constexpr unsigned kMediumImpedanceBit = 13;
constexpr unsigned kOwnThresholdBit = 14;
constexpr unsigned kOwnPiBit = 15;
// Past this length at most three bands are kept, so that the exact scan stays quick.
constexpr double kLongScan = 1000.0;
constexpr std::size_t kBandsOfALongScan = 3;

class Doubles {
public:
    Doubles(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::optional<unsigned> NextByte() {
        if (size_ == 0) {
            return std::nullopt;
        }
        --size_;
        return *data_++;
    }
    double Next(double missing) {
        if (size_ < sizeof(double)) {
            return missing;
        }
        std::uint64_t bits = 0;
        for (std::size_t byte = 0; byte < sizeof(double); ++byte) {
            bits |= std::uint64_t{data_[byte]} << (8 * byte);
        }
        data_ += sizeof(double);
        size_ -= sizeof(double);
        return std::bit_cast<double>(bits);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct Outcome {
    std::string report;
    std::optional<levy::Fault> fault;
    levy::CalculationState state;
};

template <typename Scan>
Outcome Run(Scan scan, const levy::CalculationState& start, const levy::BandSource& bands) {
    Outcome outcome{"", std::nullopt, start};
    try {
        scan(outcome.state, bands, outcome.report);
    } catch (const levy::CalculationError& error) {
        outcome.fault = error.fault();
    }
    return outcome;
}

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::bitset<levy::kBandCount> KeepFirstBands(std::bitset<levy::kBandCount> selection,
                                             std::size_t kept) {
    std::size_t seen = 0;
    for (std::size_t index = 0; index < levy::kBandCount; ++index) {
        if (selection.test(index) && ++seen > kept) {
            selection.reset(index);
        }
    }
    return selection;
}

constexpr unsigned kWholeBandBit = 0;
constexpr unsigned kRegionOneBit = 1;
constexpr unsigned kWireUncertaintyBit = 2;
constexpr unsigned kLineUncertaintyBit = 3;
constexpr unsigned kExtraFrequencyBit = 4;

struct SpanChoices {
    std::optional<levy::BandPlan> plan;
    levy::FactorUncertainty uncertainty;
    std::vector<double> extraKhz;
};

SpanChoices ReadSpanChoices(unsigned bits, Doubles& doubles) {
    SpanChoices choices;
    if ((bits >> kWholeBandBit) & 1U) {
        choices.plan =
            (bits >> kRegionOneBit) & 1U ? levy::BandPlan::Iaru1 : levy::BandPlan::France;
    }
    if ((bits >> kWireUncertaintyBit) & 1U) {
        choices.uncertainty.wire = doubles.Next(0.02);
    }
    if ((bits >> kLineUncertaintyBit) & 1U) {
        choices.uncertainty.line = doubles.Next(0.02);
    }
    if ((bits >> kExtraFrequencyBit) & 1U) {
        choices.extraKhz.push_back(doubles.Next(5360.0));
    }
    return choices;
}

// The columns as the analysis forms them, but for any doubles: a band, or a frequency of its
// own, with the corners of whatever uncertainty was given, admissible or not.
levy::SpanColumnsInputs SpanInputs(const levy::CalculationState& start,
                                   const std::bitset<levy::kBandCount>& selection,
                                   const SpanChoices& choices) {
    levy::SpanColumnsInputs inputs{{}, start.piValue, start.threshold, {}};
    const auto within = [](double factor, double delta) {
        return delta == 0.0 ? std::vector<double>{factor}
                            : std::vector<double>{factor - delta, factor + delta};
    };
    for (double wire : within(start.wireVelocityFactor, choices.uncertainty.wire)) {
        for (double line : within(start.lineVelocityFactor, choices.uncertainty.line)) {
            inputs.corners.push_back({start.armLength / wire, line});
        }
    }
    std::vector<double> frequencies = choices.extraKhz;
    for (std::size_t index = 0; index < levy::kBandCount; ++index) {
        if (selection.test(index)) {
            frequencies.push_back(levy::ParseNumber(levy::kBandTexts[index]));
        }
    }
    for (double khz : frequencies) {
        double low = khz;
        double high = khz;
        if (choices.plan) {
            if (const auto band = levy::FindPlanBand(*choices.plan, khz)) {
                low = band->lowKhz;
                high = band->highKhz;
            }
        }
        inputs.columns.push_back({levy::kSpeedConstant / low, levy::kSpeedConstant / high});
    }
    return inputs;
}

bool SpanMatches(const levy::SpanColumnsInputs& in, std::size_t index) {
    for (const levy::ColumnWavelengths& column : in.columns) {
        const levy::PhaseSpan span = levy::SpanOfPhases(in.corners, in.piValue + in.piValue, column,
                                                        levy::LineLengthAt(index), [](double) {});
        const double magnitude = levy::LeastSineMagnitude(span.lowest, span.highest);
        if (!(std::floor(magnitude * 100.0) / 100.0 >= in.threshold)) {
            return false;
        }
    }
    return true;
}

void CheckSpanPrediction(const levy::SpanColumnsInputs& in, double maxLineLength) {
    if (!(maxLineLength <= levy::kMaxAdmittedLineLength)) {
        return;
    }
    const std::size_t count = levy::ExaminedLengthCount(maxLineLength);
    const std::optional<std::vector<levy::MatchRun>> runs = levy::PredictSpanMatchRuns(in, count);
    if (!runs) {
        return;
    }
    std::size_t next = 0;
    for (std::size_t index = 0; index < count; ++index) {
        while (next < runs->size() && (*runs)[next].last < index) {
            ++next;
        }
        const bool predicted = next < runs->size() && (*runs)[next].first <= index;
        Require(predicted == SpanMatches(in, index));
    }
}

struct AnalysisOutcome {
    std::optional<levy::Analysis> analysis;
    std::optional<levy::Fault> fault;
    bool refused = false;
};

template <typename Analyser>
AnalysisOutcome AnalyseWith(Analyser analyse, const levy::AnalysisRequest& request) {
    AnalysisOutcome outcome;
    try {
        outcome.analysis = analyse(request);
    } catch (const levy::CalculationError& error) {
        outcome.fault = error.fault();
    } catch (const levy::ChoiceError&) {
        outcome.refused = true;
    }
    return outcome;
}

// The analysis at the speed of its boundaries says what the exact analysis says, to the bit.
void CheckSpanAnalysis(const levy::CalculationState& start,
                       const std::bitset<levy::kBandCount>& selection, const SpanChoices& choices) {
    levy::AnalysisRequest request;
    request.inputs = {start.armLength, start.wireVelocityFactor, start.lineVelocityFactor,
                      start.maxLineLength};
    request.threshold = start.threshold;
    request.uncertainty = choices.uncertainty;
    request.withFactors = false;
    try {
        request.columns = levy::ChooseColumns({selection, choices.extraKhz, choices.plan});
    } catch (const levy::ChoiceError&) {
        return;
    }
    const AnalysisOutcome fast =
        AnalyseWith([](const levy::AnalysisRequest& r) { return levy::Analyse(r); }, request);
    const AnalysisOutcome exact = AnalyseWith(levy::AnalyseExactly, request);
    Require(fast.fault == exact.fault && fast.refused == exact.refused &&
            fast.analysis.has_value() == exact.analysis.has_value());
    if (!exact.analysis) {
        return;
    }
    const levy::Analysis& a = *fast.analysis;
    const levy::Analysis& b = *exact.analysis;
    Require(a.runs.size() == b.runs.size() && a.ranges.size() == b.ranges.size() &&
            a.recommended == b.recommended);
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        Require(a.runs[i].first == b.runs[i].first && a.runs[i].last == b.runs[i].last);
    }
    for (std::size_t i = 0; i < a.ranges.size(); ++i) {
        Require(a.ranges[i].centre == b.ranges[i].centre &&
                SameBits(a.ranges[i].tolerance, b.ranges[i].tolerance) &&
                a.ranges[i].weakestColumn == b.ranges[i].weakestColumn &&
                SameBits(a.ranges[i].weakestFactor, b.ranges[i].weakestFactor));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const unsigned choices = data[0] | (unsigned{data[1]} << 8);
    Doubles doubles(data + 2, size - 2);
    const bool medium = (choices >> kMediumImpedanceBit) & 1U;
    levy::CalculationState start =
        levy::LoadedState(medium ? levy::kMediumImpedanceThreshold : levy::kLowImpedanceThreshold);
    start.armLength = doubles.Next(10.0);
    start.wireVelocityFactor = doubles.Next(0.95);
    start.lineVelocityFactor = doubles.Next(0.92);
    start.maxLineLength = doubles.Next(20.0);
    if ((choices >> kOwnThresholdBit) & 1U) {
        start.threshold = doubles.Next(start.threshold);
    }
    if ((choices >> kOwnPiBit) & 1U) {
        start.piValue = doubles.Next(start.piValue);
    }
    std::bitset<levy::kBandCount> selection(choices);
    if (start.maxLineLength > kLongScan) {
        selection = KeepFirstBands(selection, kBandsOfALongScan);
    }
    const levy::BandSelection bands(selection);

    const Outcome exact = Run(levy::RunScan, start, bands);
    const Outcome fast = Run(levy::RunBoundaryScan, start, bands);
    Require(exact.report == fast.report);
    Require(exact.fault == fast.fault);
    const levy::CalculationState& a = exact.state;
    const levy::CalculationState& b = fast.state;
    Require(a.allBandsMatch == b.allBandsMatch && a.previousMatch == b.previousMatch &&
            a.anyMatch == b.anyMatch && a.bandIndex == b.bandIndex);
    Require(SameBits(a.reportValue, b.reportValue) && SameBits(a.factor, b.factor) &&
            SameBits(a.wavelength, b.wavelength) && SameBits(a.lineLength, b.lineLength));

    if (const std::optional<unsigned> spanBits = doubles.NextByte()) {
        const SpanChoices choices = ReadSpanChoices(*spanBits, doubles);
        CheckSpanPrediction(SpanInputs(start, selection, choices), start.maxLineLength);
        CheckSpanAnalysis(start, selection, choices);
    }
    return 0;
}
