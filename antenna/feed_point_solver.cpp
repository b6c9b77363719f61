// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/feed_point_solver.h"

#include <algorithm>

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

// Every frequency is checked and cut before any run, so that a refusal comes first.
std::vector<FeedPoint> FeedPointSolver::Solve(const Doublet& doublet,
                                              std::span<const double> frequenciesKhz,
                                              const RunControl& control) {
    std::vector<int> segments;
    for (const double khz : frequenciesKhz) {
        CheckFrequency(khz);
    }
    for (const double khz : frequenciesKhz) {
        segments.push_back(SegmentCount(doublet, khz));
    }
    std::vector<NecJob> jobs;
    std::vector<std::size_t> jobFrequency;
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
            const double khz = frequenciesKhz[i];
            const bool repeated = std::find(frequenciesKhz.begin(), frequenciesKhz.begin() + i,
                                            khz) != frequenciesKhz.begin() + i;
            if (!repeated && !cache_.contains(KeyOf(doublet, khz, segments[i]))) {
                jobs.push_back({NecDeck(doublet, segments[i], std::span(&khz, 1)), Subject(khz)});
                jobFrequency.push_back(i);
            }
        }
    }
    if (control.progress) {
        control.progress(0, jobs.size());
    }
    // Each impedance is kept as soon as it is read: a run stopped later loses only the
    // frequencies still under way.
    RunNec(program_, jobs, control, [&](std::size_t job, std::string_view output) {
        const std::size_t i = jobFrequency[job];
        const double khz = frequenciesKhz[i];
        const FeedPoint point{ReadFeedImpedances(output, std::span(&khz, 1)).front(), segments[i]};
        const std::lock_guard lock(mutex_);
        cache_[KeyOf(doublet, khz, segments[i])] = point;
    });

    std::vector<FeedPoint> points;
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
        points.push_back(cache_.at(KeyOf(doublet, frequenciesKhz[i], segments[i])));
    }
    return points;
}

}  // namespace levy
