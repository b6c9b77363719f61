// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/impedance_calculation.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

#include "antenna/antenna_error.h"
#include "antenna/engine_lookup.h"

namespace levy::window {
namespace {

// Often enough to follow nec2c's frequencies, seldom enough to cost the window nothing.
constexpr int kProgressMs = 100;

}  // namespace

// Written by the calculating thread after each frequency, read by the window's.
struct ImpedanceCalculation::NecProgress {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
};

struct ImpedanceCalculation::NecOutcome {
    present::AntennaKey key;
    std::vector<FeedPoint> feedPoints;
    std::string error;
    bool cancelled = false;
};

ImpedanceCalculation::ImpedanceCalculation(QObject* parent)
    : QObject(parent), solver_(std::make_shared<FeedPointSolver>(ProjectEngine())) {
    // One thread waits on nec2c while another may be stopping one that a newer antenna
    // overtook; a third makes the analysis at the tuner.
    pool_.setMaxThreadCount(3);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &ImpedanceCalculation::ShowProgress);
}

// nec2c's processes end at once, and the pool waits for its threads.
ImpedanceCalculation::~ImpedanceCalculation() {
    stop_.request_stop();
    pool_.waitForDone();
}

bool ImpedanceCalculation::SolvedFor(const FullModelRequest& request) const {
    return solvedKey_ && *solvedKey_ == present::AntennaKeyOf(request);
}

void ImpedanceCalculation::Give(const present::ImpedanceResult& result) {
    shownGeneration_ = generation_;
    emit resultReady(result);
}

void ImpedanceCalculation::Calculate(const present::ImpedanceRequestOrError& made,
                                     present::ImpedanceResolution resolution,
                                     std::shared_ptr<const MeasuredSource> measured) {
    ++generation_;
    resolution_ = resolution;
    latest_.reset();
    measured_ = std::move(measured);
    if (made.request) {
        try {
            // Cheap, and spares nec2c an antenna it would refuse or misread.
            if (measured_) {
                CheckMeasuredModel(*made.request, *measured_);
            } else {
                CheckFullModel(*made.request);
            }
            latest_ = made.request;
        } catch (const std::exception& error) {
            StopAntenna();
            Give(present::ImpedanceFailure(present::ImpedanceErrorText(error)));
            return;
        }
    }
    if (!latest_) {
        StopAntenna();
        Give(present::ImpedanceFailure(made.error));
        return;
    }
    if (measured_) {
        StopAntenna();
        StartAtTuner();
        return;
    }
    const present::AntennaKey key = present::AntennaKeyOf(*latest_);
    if (solvedKey_ && *solvedKey_ == key) {
        StopAntenna();
        StartAtTuner();
    } else if (!runningKey_ || *runningKey_ != key) {
        StopAntenna();
        StartAntenna(*latest_);
    }
    // Otherwise nec2c is already at work on this antenna; the tuner's stage follows it.
}

void ImpedanceCalculation::StartAntenna(const FullModelRequest& request) {
    const unsigned run = ++antennaRun_;
    ++antennaStages_;
    runningKey_ = present::AntennaKeyOf(request);
    stop_ = std::stop_source();
    necProgress_ = std::make_shared<NecProgress>();
    auto* watcher = new QFutureWatcher<NecOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        AntennaDone(watcher->result(), run);
        watcher->deleteLater();
    });
    watcher->setFuture(
        QtConcurrent::run(&pool_, [solver = solver_, request, key = *runningKey_,
                                   stop = stop_.get_token(), progress = necProgress_] {
            NecOutcome outcome{key, {}, {}, false};
            RunControl control{stop, [&progress](std::size_t done, std::size_t total) {
                                   progress->total = total;
                                   progress->done = done;
                               }};
            try {
                outcome.feedPoints = SolveFeedPoints(*solver, request, control);
            } catch (const NecCancelled&) {
                outcome.cancelled = true;
            } catch (const std::exception& error) {
                outcome.error = present::ImpedanceErrorText(error);
            }
            return outcome;
        }));
    ShowProgress();
    progressTimer_->start();
}

void ImpedanceCalculation::Stop() {
    StopAntenna();
}

void ImpedanceCalculation::StopAntenna() {
    if (runningKey_) {
        stop_.request_stop();
        runningKey_.reset();
        progressTimer_->stop();
        ShowProgress();
    }
}

void ImpedanceCalculation::AntennaDone(const NecOutcome& outcome, unsigned run) {
    if (run != antennaRun_ || outcome.cancelled || !runningKey_) {
        return;  // overtaken by a newer antenna
    }
    runningKey_.reset();
    progressTimer_->stop();
    ShowProgress();
    const bool latest = latest_ && present::AntennaKeyOf(*latest_) == outcome.key;
    if (!outcome.error.empty()) {
        if (latest) {
            Give(present::ImpedanceFailure(outcome.error));
        }
        return;
    }
    solvedKey_ = outcome.key;
    feedPoints_ = outcome.feedPoints;
    if (latest) {
        StartAtTuner();
    }
}

// One at a time: a request that comes meanwhile is made when this one ends, and this one's
// result is dropped.
void ImpedanceCalculation::StartAtTuner() {
    if (atTunerRunning_) {
        return;
    }
    atTunerRunning_ = true;
    const unsigned generation = generation_;
    auto* watcher = new QFutureWatcher<present::ImpedanceResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        atTunerRunning_ = false;
        const present::ImpedanceResult result = watcher->result();
        watcher->deleteLater();
        if (generation == generation_) {
            Give(result);
        } else if (latest_ && (measured_ || SolvedFor(*latest_))) {
            StartAtTuner();
        }
    });
    watcher->setFuture(QtConcurrent::run(&pool_, [request = *latest_, feedPoints = feedPoints_,
                                                  measured = measured_, resolution = resolution_] {
        return measured ? present::ComputeMeasuredImpedance(request, *measured, resolution)
                        : present::ComputeImpedance(request, feedPoints, resolution);
    }));
}

void ImpedanceCalculation::ShowProgress() {
    QString text;
    if (runningKey_) {
        text = QString::fromUtf8("Calcul de l'antenne…");
        const std::size_t total = necProgress_->total;
        if (total > 0) {
            text += QStringLiteral(" %1/%2").arg(necProgress_->done).arg(total);
        }
    }
    if (text != progress_) {
        progress_ = text;
        emit progressChanged(progress_);
    }
}

}  // namespace levy::window
