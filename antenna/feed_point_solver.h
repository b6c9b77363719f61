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
#include <utility>
#include <vector>

#include "antenna/doublet.h"
#include "antenna/nec_run.h"

namespace levy {

// One run of the engine: the wire cut into segments, and the impedance it gave.
struct EngineRun {
    int segments = 0;
    std::complex<double> impedance;  // Ω

    friend bool operator==(const EngineRun&, const EngineRun&) = default;
};

// NEC-2's converged answer and the runs it comes from; a single run (runs empty) is the
// engine's answer at that count, as the disk cache keeps each run.
struct FeedPoint {
    FeedPoint() = default;
    FeedPoint(std::complex<double> z, int count, std::vector<EngineRun> engineRuns = {},
              double spreadPct = 0.0)
        : impedance(z), segments(count), runs(std::move(engineRuns)), convergencePct(spreadPct) {}

    std::complex<double> impedance;  // Ω
    int segments = 0;                // of the whole wire, at the finest run
    std::vector<EngineRun> runs;     // coarse to fine
    // |Z(p = 0.75) − Z(p = 1)| / |Z| in percent: how far the answer moves over the orders
    // NEC-2's convergence shows; NaN for a single run, whose distance is not known.
    double convergencePct = 0.0;

    friend bool operator==(const FeedPoint&, const FeedPoint&) = default;
};

// The order of NEC-2's convergence with the count that the extrapolation takes: measured
// 0.45 to 0.86 over random doublets, 0.7 to 0.75 at most.
inline constexpr double kConvergenceOrder = 0.75;

// Richardson's extrapolation of the runs at m and 2m+1 to an infinite count, at
// kConvergenceOrder, with its estimate; one run is taken as it is.
FeedPoint ConvergedFeedPoint(std::span<const EngineRun> runs);

// Safe to share between threads. Solve blocks its caller, which may stop it through the
// control's stop token and hears of each nec2c run done, out of those the cache cannot
// answer (first with 0 done).
class FeedPointSolver {
public:
    explicit FeedPointSolver(NecProgram program = {});

    // One feed point per frequency (kHz), in order, each run at the wire cut for that
    // frequency alone (ConvergenceCounts), so that a band's answer does not hang on the others
    // asked with it.
    // Throws AntennaError for a doublet or a frequency nec2c cannot be given, NecFailure when
    // nec2c fails, NecCancelled when stopped.
    std::vector<FeedPoint> Solve(const Doublet& doublet, std::span<const double> frequenciesKhz,
                                 const RunControl& control = {});

    // The engine runs kept.
    std::size_t CachedCount() const;

private:
    // The antenna, the frequency, and one run's segment count.
    using Key = std::tuple<double, double, double, GroundKind, double, double, double, int>;
    static Key KeyOf(const Doublet& doublet, double khz, int segments);

    NecProgram program_;
    mutable std::mutex mutex_;
    std::map<Key, std::complex<double>> cache_;
};

}  // namespace levy
