// SPDX-License-Identifier: GPL-3.0-or-later
#include "fullmodel/full_model_map.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "analysis/analysis.h"
#include "antenna/antenna_error.h"
#include "antenna/engine_process.h"
#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "fast/line_lengths.h"
#include "problems/problem.h"

namespace levy {
namespace {

// Gathers the feed points of a sweep of arms, then turns them into map rows. SolveMapFeedPoints
// checks the arms, takes from the disk cache what it can answer, and gives the rest to MapSolve,
// whose threads write into one result slot per arm. MapAtTuner later reads those slots in the same
// sweep order. Frequencies are matched by index throughout: the run counts, feed points and cache
// entries of an arm follow the order of this kHz list.
std::vector<double> FrequenciesKhz(const FullModelRequest& request) {
    std::vector<double> khz;
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        khz.push_back(frequency.khz);
    }
    return khz;
}

// The counts FeedPointSolver runs at each frequency, which the disk cache is asked for; a
// run the solver cut otherwise is kept under its own count.
std::vector<std::vector<int>> PredictedCounts(const Doublet& doublet, std::span<const double> khz) {
    std::vector<std::vector<int>> counts;
    for (const double f : khz) {
        CheckFrequency(f);
        counts.push_back(ConvergenceCounts(doublet, f));
    }
    return counts;
}

struct MapArm {
    Doublet doublet;
    std::vector<std::vector<int>> counts;  // one list per frequency
};

std::vector<MapArm> CheckedArms(const FullModelRequest& request, const ArmSweep& sweep,
                                std::span<const double> khz) {
    std::vector<MapArm> arms;
    for (std::size_t index = 0; index < sweep.ArmCount(); ++index) {
        const FullModelRequest arm = ArmRequest(request, sweep.ArmLength(index));
        // An arm out of range throws here, in sweep order, while no thread has started and nothing
        // has been stored.
        CheckFullModel(arm);
        const Doublet doublet = DoubletOf(arm);
        arms.push_back({doublet, PredictedCounts(doublet, khz)});
    }
    return arms;
}

// The disk keeps each engine run, so that the answer is made again from them as the solver
// makes it.
std::optional<std::vector<FeedPoint>> FromDisk(const FeedPointDiskCache* disk, const MapArm& arm,
                                               std::span<const double> khz) {
    // With no frequency the empty list is already a complete answer, so the arm is not counted as
    // missing even without a cache.
    if (khz.empty()) {
        return std::vector<FeedPoint>();
    }
    if (disk == nullptr) {
        return std::nullopt;
    }
    const std::vector<CachedFeedPoint> kept = disk->Load(arm.doublet);
    std::vector<FeedPoint> points;
    for (std::size_t i = 0; i < khz.size(); ++i) {
        std::vector<EngineRun> runs;
        for (const int segments : arm.counts[i]) {
            const auto found =
                std::find_if(kept.begin(), kept.end(), [&](const CachedFeedPoint& k) {
                    return k.khz == khz[i] && k.point.segments == segments;
                });
            // One absent run gives up the whole arm: with 6 of 7 frequencies kept, the 7 are
            // solved again. The frequency is compared exactly, so an entry answers only for the
            // very same double.
            if (found == kept.end()) {
                return std::nullopt;
            }
            runs.push_back({segments, found->point.impedance});
        }
        points.push_back(ConvergedFeedPoint(runs));
    }
    return points;
}

// The arms the disk could not answer, solved by workers that each run one arm's frequencies
// in turn, the longest arms first so that the last to finish are the quickest.
class MapSolve {
public:
    MapSolve(const MapEngine& engine, const RunControl& control, std::span<const MapArm> arms,
             std::span<const double> khz, std::vector<std::vector<FeedPoint>>& results)
        : engine_(engine),
          control_(control),
          arms_(arms),
          khz_(khz),
          results_(results),
          solver_(SerialProgram(engine.program)),
          relay_(control.stop, [this] { stop_.request_stop(); }) {}

    void Run(std::vector<std::size_t> missing, std::size_t done) {
        // Sorts indexes into the arms, not the arms themselves, so results still land in sweep
        // order.
        std::sort(missing.begin(), missing.end(), [this](std::size_t a, std::size_t b) {
            return arms_[a].doublet.armLength > arms_[b].doublet.armLength;
        });
        missing_ = std::move(missing);
        done_ = done;
        // Called before the threads exist, hence without the lock. With 10 arms of which the disk
        // answered 4, it reports 4 of 10.
        Tell();
        const unsigned wanted =
            engine_.program.parallelRuns != 0 ? engine_.program.parallelRuns : UsableProcessors();
        // No more threads than arms: 8 wanted for 3 missing arms makes 3, and none missing makes
        // none.
        const std::size_t workers = std::min<std::size_t>(wanted, missing_.size());
        {
            // Leaving this block joins the threads, which is why failure_ and done_ can be read
            // below without the lock. The stop that jthread requests on destruction does not reach
            // Work, which uses stop_ instead.
            std::vector<std::jthread> threads;
            for (std::size_t i = 0; i < workers; ++i) {
                threads.emplace_back([this] { Work(); });
            }
        }
        // Tested before the count, because a failure stops the other workers and leaves done_
        // short too; it would otherwise pass for a cancellation.
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        // Short of the total without a failure means that a stop kept some arms from being taken.
        // A stop that comes after the last arm is kept changes nothing.
        if (done_ < results_.size()) {
            throw NecCancelled();
        }
    }

private:
    static NecProgram SerialProgram(NecProgram program) {
        program.parallelRuns = 1;
        return program;
    }

    void Tell() const {
        if (control_.progress) {
            control_.progress(done_, results_.size());
        }
    }

    void Work() {
        // The atomic increment gives each index to one worker. A stop is looked for before each
        // arm, and during one through the token handed to Solve.
        for (std::size_t next = next_++; next < missing_.size() && !stop_.stop_requested();
             next = next_++) {
            const std::size_t arm = missing_[next];
            try {
                // The solver's own progress is left empty, since progress here counts whole arms.
                Keep(arm, solver_.Solve(arms_[arm].doublet, khz_, {stop_.get_token(), {}}));
            } catch (...) {
                // Nothing may escape a thread, or the program would terminate. An exception from
                // Keep also ends here, its lock already released by unwinding. The first failure
                // is kept, as later ones may merely follow from the stop it causes.
                const std::lock_guard lock(mutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                stop_.request_stop();
                return;
            }
        }
    }

    void Keep(std::size_t arm, std::vector<FeedPoint> points) {
        // One lock covers the store, the count and the progress call, so calls come singly and
        // with a rising count.
        const std::lock_guard lock(mutex_);
        if (engine_.disk != nullptr) {
            std::vector<CachedFeedPoint> kept;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Stores the runs rather than the converged answer: 2 frequencies of 3 runs each
                // make 6 entries, which FromDisk looks up by frequency and segment count.
                for (const EngineRun& run : points[i].runs) {
                    kept.push_back({khz_[i], {run.impedance, run.segments, {}, 0.0}});
                }
            }
            engine_.disk->Store(arms_[arm].doublet, kept);
        }
        results_[arm] = std::move(points);
        ++done_;
        Tell();
    }

    const MapEngine& engine_;
    const RunControl& control_;
    std::span<const MapArm> arms_;
    std::span<const double> khz_;
    std::vector<std::vector<FeedPoint>>& results_;
    FeedPointSolver solver_;
    std::stop_source stop_;
    // Must stay declared after stop_: if a stop was already requested, the callback runs during
    // construction and needs stop_ to exist. It is also destroyed first, so it cannot fire on a
    // dead stop_.
    std::stop_callback<std::function<void()>> relay_;
    std::vector<std::size_t> missing_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::size_t done_ = 0;
};

}  // namespace

FullModelRequest ArmRequest(const FullModelRequest& request, double armLength) {
    FullModelRequest arm = request;
    arm.inputs.armLength = armLength;
    return arm;
}

void CheckFullMapSize(const FullModelRequest& request, const ArmSweep& sweep) {
    const double max = request.inputs.maxLineLength;
    // At least one length is passed on, even for a maximum that gives none. The map's points are
    // then a plain product: 20 arms of 500 samples at 6 frequencies make 60000.
    const std::size_t samples =
        SampleCount(max, std::max<std::size_t>(ExaminedLengthCount(max), 1));
    const std::size_t frequencies = EvaluatedFrequencies(request.columns).size();
    const std::size_t points = sweep.ArmCount() * samples * frequencies;
    if (points > kMostFactors) {
        throw ChoiceError({Issue::FullMapTooLarge,
                           Quantity::None,
                           {},
                           {sweep.ArmCount(), samples, frequencies, points, kMostFactors}});
    }
}

std::vector<std::vector<FeedPoint>> SolveMapFeedPoints(const FullModelRequest& request,
                                                       const ArmSweep& sweep,
                                                       const MapEngine& engine,
                                                       const RunControl& control) {
    const std::vector<double> khz = FrequenciesKhz(request);
    const std::vector<MapArm> arms = CheckedArms(request, sweep, khz);
    std::vector<std::vector<FeedPoint>> results(arms.size());
    std::vector<std::size_t> missing;
    for (std::size_t arm = 0; arm < arms.size(); ++arm) {
        if (std::optional<std::vector<FeedPoint>> kept = FromDisk(engine.disk, arms[arm], khz)) {
            results[arm] = std::move(*kept);
        } else {
            missing.push_back(arm);
        }
    }
    // Counted before missing is moved from in the next call.
    const std::size_t done = arms.size() - missing.size();
    MapSolve(engine, control, arms, khz, results).Run(std::move(missing), done);
    // Reached only when every arm is solved; a failure or a cancellation throws past it, after the
    // finished arms were handed to the cache.
    if (engine.disk != nullptr) {
        engine.disk->Trim();
    }
    return results;
}

ArmRow ArmRowOf(const FullModelAnalysis& analysis, double armLength) {
    ArmRow row;
    row.armLength = armLength;
    row.runs = analysis.SampleRuns();
    for (const MatchRun& run : row.runs) {
        // Both ends of a run belong to it: samples 3 to 7 count as 5.
        row.suitableCount += run.last - run.first + 1;
    }
    if (analysis.recommended) {
        // The range itself is copied, as its index means nothing once the analysis is gone.
        row.recommended = analysis.ranges[*analysis.recommended];
    }
    return row;
}

ArmMap MapAtTuner(const FullModelRequest& request, const ArmSweep& sweep,
                  std::span<const std::vector<FeedPoint>> feedPoints) {
    ArmMap map;
    for (std::size_t index = 0; index < sweep.ArmCount(); ++index) {
        const double armLength = sweep.ArmLength(index);
        const FullModelAnalysis analysis =
            AnalyseAtTuner(ArmRequest(request, armLength), feedPoints[index]);
        // The arms share one request but for the arm length, so the first one's samples serve
        // every row. Lengths examined beyond sampleCount are left out.
        if (map.lengths.empty()) {
            map.lengths.assign(
                analysis.lengths.begin(),
                analysis.lengths.begin() + static_cast<std::ptrdiff_t>(analysis.sampleCount));
        }
        map.rows.push_back(ArmRowOf(analysis, armLength));
    }
    return map;
}

}  // namespace levy
