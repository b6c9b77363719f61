// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/line_lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace levy {
namespace {

constexpr double kLineStep = 0.1;

// A stretch of indices over which the running sum grows by the same step.
struct Stretch {
    std::size_t firstIndex;
    double firstLength;
    double step;
};

// Inside a binade [2^(e-1), 2^e) every length is a multiple of its ulp u, and from 0.5 on
// 0.1 / u is never a half-integer, so fl(s + 0.1) = s + d with d = 0.1 rounded to a
// multiple of u, for as long as s + d <= 2^e (at s + d = 2^e the real sum lies within u/2
// of 2^e, whose neighbours are u below and 2u above). Below 0.5, and at each crossing of
// a binade, the sum is formed one step at a time, exactly as the scan does.
std::vector<Stretch> BuildStretches() {
    std::vector<Stretch> stretches;
    double length = 0.0;
    std::size_t index = 0;
    while (index < kLineLengthIndexLimit) {
        const double next = length + kLineStep;
        std::uint64_t stepsInBinade = 0;
        if (length >= 0.5) {
            int exponent = 0;
            std::frexp(length, &exponent);
            const double ulp = std::ldexp(1.0, exponent - 53);
            const auto units = static_cast<std::uint64_t>(length / ulp);
            const auto stepUnits = static_cast<std::uint64_t>((next - length) / ulp);
            stepsInBinade = ((std::uint64_t{1} << 53) - units) / stepUnits;
        }
        if (stepsInBinade == 0) {
            stretches.push_back({index, length, 0.0});
            length = next;
            ++index;
            continue;
        }
        const double step = next - length;
        stretches.push_back({index, length, step});
        length += static_cast<double>(stepsInBinade) * step;
        index += static_cast<std::size_t>(stepsInBinade);
    }
    return stretches;
}

// For every block of kBlock indices, the stretch its first index belongs to: a lookup
// then needs at most a few steps forward.
constexpr std::size_t kBlockShift = 7;

struct StretchTable {
    std::vector<Stretch> stretches = BuildStretches();
    std::vector<std::size_t> blockStart = BlockStarts(stretches);

    static std::vector<std::size_t> BlockStarts(const std::vector<Stretch>& stretches) {
        std::vector<std::size_t> starts;
        std::size_t stretch = 0;
        for (std::size_t index = 0; index < kLineLengthIndexLimit;
             index += std::size_t{1} << kBlockShift) {
            while (stretch + 1 < stretches.size() && stretches[stretch + 1].firstIndex <= index) {
                ++stretch;
            }
            starts.push_back(stretch);
        }
        return starts;
    }
};

const StretchTable& Table() {
    static const StretchTable table;
    return table;
}

}  // namespace

double LineLengthAt(std::size_t index) {
    const StretchTable& table = Table();
    std::size_t found = table.blockStart[index >> kBlockShift];
    while (found + 1 < table.stretches.size() && table.stretches[found + 1].firstIndex <= index) {
        ++found;
    }
    const Stretch& stretch = table.stretches[found];
    // Both the product and the sum are multiples of the binade's ulp inside it: exact.
    return stretch.firstLength + static_cast<double>(index - stretch.firstIndex) * stretch.step;
}

std::size_t ExaminedLengthCount(double maxLineLength) {
    const double end = maxLineLength + kLineStep;
    if (!(end >= 0.0)) {
        return 0;
    }
    const std::size_t last = kLineLengthIndexLimit - 1;
    // The running sum stays within a millionth of a step of index / 10 over the whole range,
    // so the estimate is off by one at most; the loops settle it on the real lengths.
    const double estimate = std::min(end / kLineStep, static_cast<double>(last));
    std::size_t index = static_cast<std::size_t>(estimate);
    while (index < last && LineLengthAt(index + 1) <= end) {
        ++index;
    }
    while (index > 0 && LineLengthAt(index) > end) {
        --index;
    }
    return index + 1;
}

}  // namespace levy
