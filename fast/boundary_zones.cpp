// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/boundary_zones.h"

#include <cstdint>

#include "text/number_chars.h"

namespace levy::boundary {
namespace {

// glibc's sin is within one ulp, at most 2^-53 on results below 1: taken eight times larger.
const double kSineError = std::ldexp(1.0, -50);

}  // namespace

MagnitudeSplit SplitMagnitudes(double threshold) {
    if (MagnitudeReaches(0.0, threshold)) {
        return {.always = true};
    }
    if (!MagnitudeReaches(1.0, threshold)) {
        return {.never = true};
    }
    // Non-negative doubles order like their bit patterns.
    std::uint64_t failing = 0;
    std::uint64_t reaching = BitCast<std::uint64_t>(1.0);
    while (reaching - failing > 1) {
        const std::uint64_t middle = failing + (reaching - failing) / 2;
        if (MagnitudeReaches(BitCast<double>(middle), threshold)) {
            reaching = middle;
        } else {
            failing = middle;
        }
    }
    return {.smallest = BitCast<double>(reaching)};
}

double SineZone(double smallest) {
    const double above = smallest + kSineError;
    return 2.0 * kSineError / std::sqrt(1.0 - above * above);
}

}  // namespace levy::boundary
