// SPDX-License-Identifier: GPL-3.0-or-later
// What every boundary prediction rests on, whatever its columns: the split of the magnitudes
// at the threshold, the boundaries n pi +- a and the zones around them where the computed
// answer may go either way, the search for where a monotone sequence of phases crosses a
// value, and the runs the matching indices make. Only the fast/ engine includes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fast/match_runs.h"

namespace levy::boundary {

inline constexpr double kTruncationScale = 100.0;

// Inputs beyond these magnitudes come near overflow or underflow; no one needs them, so the
// exact evaluation takes them over.
inline const double kLargestMagnitude = std::ldexp(1.0, 400);
inline const double kSmallestMagnitude = std::ldexp(1.0, -400);

// pi as the sum of two doubles, for boundaries n * pi + a far from zero.
inline constexpr double kPiHigh = 0x1.921fb54442d18p1;
inline constexpr double kPiLow = 0x1.1a62633145c07p-53;

// Above this the match intervals shrink towards single points where the sine's slope
// vanishes, and the bound of the zones no longer holds.
inline constexpr double kLargestSplit = 0.999;

// The report's own test of one factor, operation for operation, on a finite magnitude.
inline bool MagnitudeReaches(double magnitude, double threshold) {
    return std::floor(magnitude * kTruncationScale) / kTruncationScale >= threshold;
}

// The truncation is monotone in the sine's magnitude, so a threshold splits [0, 1] at the
// smallest double magnitude that reaches it: any threshold, not only 0.8 and 0.6.
struct MagnitudeSplit {
    bool always = false;
    bool never = false;
    double smallest = 0.0;
};

MagnitudeSplit SplitMagnitudes(double threshold);

inline bool WithinMagnitudes(double value, double smallest, double largest) {
    const double magnitude = std::fabs(value);
    return std::isfinite(value) && magnitude >= smallest && magnitude <= largest;
}

// Where a true |sin| lies within the sine's error of m, the computed one may fall on either
// side: that is within asin(m + e) - asin(m) <= e / sqrt(1 - (m + e)^2) of a boundary
// (m + e < 1 since m <= 0.999). Doubled for the rounding of this very bound.
double SineZone(double smallest);

// How far the computed boundary b' = fl(fl(n kPiHigh) + fl(fl(n kPiLow) + a')) may lie
// from n pi + a: the product n kPiHigh rounds by at most 2^-53 (|b| + 2), the inner
// sum by 2^-52, the outer sum by 2^-53 |b'|; asin's a' is within 2^-52 of a; and
// n (pi - kPiHigh - kPiLow) stays below 2^-60 for |n| < 2^45. That is under
// 2^-52 (|b'| + 4); sixteen times that also covers the rounding of b' +- the width.
inline double ZoneHalfWidth(double boundary, double sineZone) {
    return (std::fabs(boundary) + 4.0) * 0x1p-48 + sineZone;
}

inline double Boundary(double halfTurns, double offset) {
    return halfTurns * kPiHigh + (halfTurns * kPiLow + offset);
}

// Collects matching indices in increasing order, joining neighbours into runs.
class RunBuilder {
public:
    void Add(std::size_t first, std::size_t last) {
        if (!runs_.empty() && runs_.back().last + 1 == first) {
            runs_.back().last = last;
        } else {
            runs_.push_back({first, last});
        }
    }
    std::vector<MatchRun> Take() { return std::move(runs_); }

private:
    std::vector<MatchRun> runs_;
};

// A sequence u(lo..hi) that never decreases, known at its two ends, with the straight line
// between them as the guess of where it reaches a value.
template <typename Ordered>
class MonotoneSequence {
public:
    MonotoneSequence(const Ordered& ordered, std::size_t lo, std::size_t hi)
        : ordered_(ordered), lo_(lo), hi_(hi), first_(ordered(lo)), last_(ordered(hi)) {
        slope_ = hi > lo ? (last_ - first_) / static_cast<double>(hi - lo) : 0.0;
    }

    double First() const { return first_; }
    double Last() const { return last_; }
    double At(std::size_t index) const { return ordered_(index); }

    // The first index (hi + 1 if none) where u >= target, or u > target.
    std::size_t FirstReaching(double target) const {
        return FirstIndexWhere(target, [target](double u) { return u >= target; });
    }
    std::size_t FirstBeyond(double target) const {
        return FirstIndexWhere(target, [target](double u) { return u > target; });
    }

private:
    // The first index of lo_..hi_ (hi_ + 1 if none) from which u satisfies `reaches`, a
    // condition that once true stays true as u grows. The lengths are almost evenly spaced,
    // so the straight line between the run's ends guesses it within an index or two; a
    // galloping search from the guess settles it on the computed phases themselves.
    template <typename Reaches>
    std::size_t FirstIndexWhere(double target, Reaches reaches) const {
        if (reaches(first_)) {
            return lo_;
        }
        if (!reaches(last_)) {
            return hi_ + 1;
        }
        const auto holds = [this, &reaches](std::size_t index) { return reaches(ordered_(index)); };
        const double offset =
            std::clamp((target - first_) / slope_, 0.0, static_cast<double>(hi_ - lo_));
        const std::size_t guess = lo_ + static_cast<std::size_t>(offset);
        // The answer lies in (failing, holding]; both may be one step outside the run.
        std::ptrdiff_t failing = static_cast<std::ptrdiff_t>(lo_) - 1;
        std::ptrdiff_t holding = static_cast<std::ptrdiff_t>(hi_) + 1;
        std::ptrdiff_t step = 1;
        if (holds(guess)) {
            holding = static_cast<std::ptrdiff_t>(guess);
            while (holding - step > failing) {
                const std::ptrdiff_t probe = holding - step;
                if (!holds(static_cast<std::size_t>(probe))) {
                    failing = probe;
                    break;
                }
                holding = probe;
                step *= 2;
            }
        } else {
            failing = static_cast<std::ptrdiff_t>(guess);
            while (failing + step < holding) {
                const std::ptrdiff_t probe = failing + step;
                if (holds(static_cast<std::size_t>(probe))) {
                    holding = probe;
                    break;
                }
                failing = probe;
                step *= 2;
            }
        }
        while (holding - failing > 1) {
            const std::ptrdiff_t middle = failing + (holding - failing) / 2;
            if (holds(static_cast<std::size_t>(middle))) {
                holding = middle;
            } else {
                failing = middle;
            }
        }
        return static_cast<std::size_t>(holding);
    }

    const Ordered& ordered_;
    std::size_t lo_;
    std::size_t hi_;
    double first_;
    double last_;
    double slope_;
};

}  // namespace levy::boundary
