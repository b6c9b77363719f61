// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary scan against the exact scan on every input: the same report, the same
// fault after the same partial report, and the same state left behind.
//
// Input: two bytes of choices (bits 0-12: the bands selected, bit 13: medium impedance,
// bit 14: a threshold of its own, bit 15: a circle constant of its own), then raw
// little-endian doubles: arm, wire factor, line factor, maximum, [threshold], [constant].
// Missing doubles keep the window's initial values.
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/line_scan.h"
#include "fast/boundary_scan.h"
#include "fast/calculate.h"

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
    start.ArmLength = doubles.Next(10.0);
    start.WireVelocityFactor = doubles.Next(0.95);
    start.LineVelocityFactor = doubles.Next(0.92);
    start.MaxLineLength = doubles.Next(20.0);
    if ((choices >> kOwnThresholdBit) & 1U) {
        start.Threshold = doubles.Next(start.Threshold);
    }
    if ((choices >> kOwnPiBit) & 1U) {
        start.PiValue = doubles.Next(start.PiValue);
    }
    std::bitset<levy::kBandCount> selection(choices);
    if (start.MaxLineLength > kLongScan) {
        selection = KeepFirstBands(selection, kBandsOfALongScan);
    }
    const levy::BandSelection bands(selection);

    const Outcome exact = Run(levy::RunScan, start, bands);
    const Outcome fast = Run(levy::RunBoundaryScan, start, bands);
    Require(exact.report == fast.report);
    Require(exact.fault == fast.fault);
    const levy::CalculationState& a = exact.state;
    const levy::CalculationState& b = fast.state;
    Require(a.AllBandsMatch == b.AllBandsMatch && a.PreviousMatch == b.PreviousMatch &&
            a.AnyMatch == b.AnyMatch && a.BandIndex == b.BandIndex);
    Require(SameBits(a.ReportValue, b.ReportValue) && SameBits(a.Factor, b.Factor) &&
            SameBits(a.Wavelength, b.Wavelength) && SameBits(a.LineLength, b.LineLength));
    return 0;
}
