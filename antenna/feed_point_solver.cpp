// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/feed_point_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "text/number_text.h"

namespace levy {
namespace {

std::string Subject(double khz) {
    return NumberInText(khz) + " kHz";
}

}  // namespace

FeedPointSolver::FeedPointSolver(NecProgram program) : program_(std::move(program)) {}

FeedPointSolver::Key FeedPointSolver::KeyOf(const Doublet& doublet, double khz, int segments) {
    return {doublet.armLength,
            doublet.wireDiameter,
            doublet.height,
            doublet.ground.kind,
            doublet.ground.relativePermittivity,
            doublet.ground.conductivity,
            khz,
            segments};
}

std::size_t FeedPointSolver::CachedCount() const {
    const std::lock_guard lock(mutex_);
    return cache_.size();
}

namespace {

std::complex<double> Extrapolated(const EngineRun& coarse, const EngineRun& fine, double order) {
    const double ratio = std::pow(1.0 * fine.segments / coarse.segments, order);
    // As the fine run plus its correction, so that two equal runs give their own value.
    return fine.impedance + (fine.impedance - coarse.impedance) / (ratio - 1.0);
}

}  // namespace

FeedPoint ConvergedFeedPoint(std::span<const EngineRun> runs) {
    const EngineRun& fine = runs.back();
    if (runs.size() == 1) {
        return {fine.impedance,
                fine.segments,
                {runs.begin(), runs.end()},
                std::numeric_limits<double>::quiet_NaN()};
    }
    const EngineRun& coarse = runs[runs.size() - 2];
    const std::complex<double> converged = Extrapolated(coarse, fine, kConvergenceOrder);
    const double spread = std::abs(converged - Extrapolated(coarse, fine, 1.0));
    return {
        converged, fine.segments, {runs.begin(), runs.end()}, 100.0 * spread / std::abs(converged)};
}

// Every frequency is checked and cut before any run, so that a refusal comes first.
std::vector<FeedPoint> FeedPointSolver::Solve(const Doublet& doublet,
                                              std::span<const double> frequenciesKhz,
                                              const RunControl& control) {
    for (const double khz : frequenciesKhz) {
        CheckFrequency(khz);
    }
    std::vector<std::vector<int>> counts;
    for (const double khz : frequenciesKhz) {
        counts.push_back(ConvergenceCounts(doublet, khz));
    }
    std::vector<NecJob> jobs;
    std::vector<std::pair<double, int>> jobRun;  // kHz, segments
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
            const double khz = frequenciesKhz[i];
            for (const int segments : counts[i]) {
                const bool asked = std::find(jobRun.begin(), jobRun.end(),
                                             std::pair(khz, segments)) != jobRun.end();
                if (!asked && !cache_.contains(KeyOf(doublet, khz, segments))) {
                    jobs.push_back({NecDeck(doublet, segments, std::span(&khz, 1)), Subject(khz)});
                    jobRun.emplace_back(khz, segments);
                }
            }
        }
    }
    if (control.progress) {
        control.progress(0, jobs.size());
    }
    // Each impedance is kept as soon as it is read: a run stopped later loses only the
    // runs still under way.
    RunNec(program_, jobs, control, [&](std::size_t job, std::string_view output) {
        const auto [khz, segments] = jobRun[job];
        const std::complex<double> impedance =
            ReadFeedImpedances(output, std::span(&khz, 1)).front();
        const std::lock_guard lock(mutex_);
        cache_[KeyOf(doublet, khz, segments)] = impedance;
    });

    std::vector<FeedPoint> points;
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
        std::vector<EngineRun> runs;
        for (const int segments : counts[i]) {
            runs.push_back({segments, cache_.at(KeyOf(doublet, frequenciesKhz[i], segments))});
        }
        points.push_back(ConvergedFeedPoint(runs));
    }
    return points;
}

}  // namespace levy
