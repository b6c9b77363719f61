// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/feed_point_solver.h"

#include <algorithm>
#include <optional>

#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "calc/decimal_text.h"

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

std::vector<FeedPoint> FeedPointSolver::Solve(const Doublet& doublet,
                                              std::span<const double> frequenciesKhz,
                                              const RunControl& control) {
    if (frequenciesKhz.empty()) {
        return {};
    }
    for (const double khz : frequenciesKhz) {
        CheckFrequency(khz);
    }
    const double highest = *std::max_element(frequenciesKhz.begin(), frequenciesKhz.end());
    const int segments = SegmentCount(doublet, highest);

    std::vector<std::optional<FeedPoint>> known(frequenciesKhz.size());
    std::vector<NecJob> jobs;
    std::vector<std::size_t> jobFrequency;
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
            const auto cached = cache_.find(KeyOf(doublet, frequenciesKhz[i], segments));
            if (cached != cache_.end()) {
                known[i] = cached->second;
            }
        }
    }
    for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
        const bool repeated = std::find(frequenciesKhz.begin(), frequenciesKhz.begin() + i,
                                        frequenciesKhz[i]) != frequenciesKhz.begin() + i;
        if (!known[i] && !repeated) {
            const double khz = frequenciesKhz[i];
            jobs.push_back({NecDeck(doublet, segments, std::span(&khz, 1)), Subject(khz)});
            jobFrequency.push_back(i);
        }
    }
    if (control.progress) {
        control.progress(0, jobs.size());
    }
    const std::vector<std::string> outputs = RunNec(program_, jobs, control);

    const std::lock_guard lock(mutex_);
    for (std::size_t job = 0; job < jobs.size(); ++job) {
        const std::size_t i = jobFrequency[job];
        const double khz = frequenciesKhz[i];
        const FeedPoint point{ReadFeedImpedances(outputs[job], std::span(&khz, 1)).front(),
                              segments};
        cache_[KeyOf(doublet, khz, segments)] = point;
        known[i] = point;
    }
    std::vector<FeedPoint> points;
    for (std::size_t i = 0; i < frequenciesKhz.size(); ++i) {
        if (!known[i]) {
            known[i] = cache_.at(KeyOf(doublet, frequenciesKhz[i], segments));
        }
        points.push_back(*known[i]);
    }
    return points;
}

}  // namespace levy
