// SPDX-License-Identifier: GPL-3.0-or-later
// The feed-point impedance of the doublet at each frequency, from nec2c, each antenna and
// frequency computed once for the life of the solver.
#pragma once

#include <complex>
#include <cstddef>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

#include "antenna/doublet.h"
#include "antenna/nec_run.h"

namespace levy {

struct FeedPoint {
    std::complex<double> impedance;  // Ω
    int segments = 0;                // of the whole wire

    friend bool operator==(const FeedPoint&, const FeedPoint&) = default;
};

// Safe to share between threads. Solve blocks its caller, which may stop it through the
// control's stop token and hears of each nec2c run done, out of those the cache cannot
// answer (first with 0 done).
class FeedPointSolver {
public:
    explicit FeedPointSolver(NecProgram program = {});

    // One feed point per frequency (kHz), in order, the wire cut for that frequency alone,
    // so that a band's answer does not hang on the others asked with it.
    // Throws AntennaError for a doublet or a frequency nec2c cannot be given, NecFailure when
    // nec2c fails, NecCancelled when stopped.
    std::vector<FeedPoint> Solve(const Doublet& doublet, std::span<const double> frequenciesKhz,
                                 const RunControl& control = {});

    std::size_t CachedCount() const;

private:
    // The antenna, the frequency, and the segment count that they give.
    using Key = std::tuple<double, double, double, GroundKind, double, double, double, int>;
    static Key KeyOf(const Doublet& doublet, double khz, int segments);

    NecProgram program_;
    mutable std::mutex mutex_;
    std::map<Key, FeedPoint> cache_;
};

}  // namespace levy
