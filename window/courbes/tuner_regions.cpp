// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/tuner_regions.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "present/impedance_model.h"

namespace levy::window {

// One region at a time: one still ending for an overtaken result is given up before the
// newer's is handed over.
TunerRegions::TunerRegions(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
}

// The pool waits for a region still being made; what it makes is dropped.
TunerRegions::~TunerRegions() = default;

void TunerRegions::Follow(std::shared_ptr<const FullModelAnalysis> analysis) {
    ++generation_;
    analysis_ = analysis && analysis->network.IsNetwork() ? std::move(analysis) : nullptr;
    cells_.assign(analysis_ ? analysis_->frequencies.size() : 0, {});
    making_.reset();
    waiting_.reset();
}

const std::vector<double>* TunerRegions::Cells(std::size_t frequency) const {
    if (frequency >= cells_.size() || cells_[frequency].empty()) {
        return nullptr;
    }
    return &cells_[frequency];
}

void TunerRegions::Ask(std::size_t frequency) {
    if (frequency >= cells_.size()) {
        return;
    }
    if (!cells_[frequency].empty() || making_ == frequency) {
        waiting_.reset();  // no longer wanted
        return;
    }
    if (making_) {
        waiting_ = frequency;
        return;
    }
    Start(frequency);
}

void TunerRegions::Start(std::size_t frequency) {
    making_ = frequency;
    const unsigned generation = generation_;
    auto* watcher = new QFutureWatcher<std::vector<double>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, frequency] {
        Made(generation, frequency, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&pool_, [analysis = analysis_, frequency] {
        return present::NetworkRegionCells(
            analysis->network, analysis->frequencies[frequency].khz / 1000.0, analysis->limits,
            present::NetworkRegionSize(analysis->network));
    }));
}

void TunerRegions::Made(unsigned generation, std::size_t frequency, std::vector<double> cells) {
    if (generation != generation_) {
        return;  // overtaken by a newer result
    }
    cells_[frequency] = std::move(cells);
    making_.reset();
    if (waiting_) {
        const std::size_t next = *std::exchange(waiting_, std::nullopt);
        Ask(next);
    }
    emit made(frequency);
}

}  // namespace levy::window
