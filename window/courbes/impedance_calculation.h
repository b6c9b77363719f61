// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's calculations, off the window's thread, in two stages: nec2c for the
// antenna, only when the antenna or the frequencies changed, then the analysis at the
// tuner, which a change of the line, the balun or the tuner redoes alone. Only the latest
// request's result is given; an older one is dropped, and nec2c stops for a newer antenna.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <stop_token>

#include "present/impedance_model.h"

class QTimer;

namespace levy::window {

class ImpedanceCalculation : public QObject {
    Q_OBJECT

public:
    explicit ImpedanceCalculation(QObject* parent = nullptr);
    ~ImpedanceCalculation() override;

    // With a measurement, the file stands for the antenna and nec2c is not run.
    void Calculate(const present::ImpedanceRequestOrError& made,
                   present::ImpedanceResolution resolution,
                   std::shared_ptr<const MeasuredSource> measured = nullptr);
    // The antenna's runs end at once; the next Calculate starts afresh.
    void Stop();
    // Until the latest request's result is given.
    bool IsBusy() const { return shownGeneration_ != generation_; }
    // "Calcul de l'antenne… 4/13" while nec2c works for the latest request, otherwise empty.
    QString Progress() const { return progress_; }
    // How many times the antenna went to the solver (whose cache may answer it).
    unsigned AntennaStages() const { return antennaStages_; }

signals:
    void progressChanged(const QString& text);
    void resultReady(const present::ImpedanceResult& result);

private:
    struct NecProgress;
    struct NecOutcome;

    bool SolvedFor(const FullModelRequest& request) const;
    void Give(const present::ImpedanceResult& result);
    void StartAntenna(const FullModelRequest& request);
    void StopAntenna();
    void AntennaDone(const NecOutcome& outcome, unsigned run);
    void StartAtTuner();
    void ShowProgress();

    // nec2c waits in these threads while its processes run; the global pool stays free.
    QThreadPool pool_;
    std::shared_ptr<FeedPointSolver> solver_;

    unsigned generation_ = 0;
    unsigned shownGeneration_ = 0;
    std::optional<FullModelRequest> latest_;
    std::shared_ptr<const MeasuredSource> measured_;
    present::ImpedanceResolution resolution_;

    unsigned antennaRun_ = 0;
    unsigned antennaStages_ = 0;
    std::optional<present::AntennaKey> runningKey_;
    std::stop_source stop_;
    std::shared_ptr<NecProgress> necProgress_;
    std::optional<present::AntennaKey> solvedKey_;
    std::vector<FeedPoint> feedPoints_;

    bool atTunerRunning_ = false;
    QTimer* progressTimer_ = nullptr;
    QString progress_;
};

}  // namespace levy::window
