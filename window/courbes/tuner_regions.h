// SPDX-License-Identifier: GPL-3.0-or-later
// What a network can match at each frequency, as the Smith chart shades it, made off the
// window's thread: an L's region is 1600 exact solves, tens of milliseconds. Each is made
// once per result; one made for a result that a newer one overtook is dropped.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "fullmodel/full_model.h"

namespace levy::window {

class TunerRegions : public QObject {
    Q_OBJECT

public:
    explicit TunerRegions(QObject* parent = nullptr);
    ~TunerRegions() override;

    // The regions of this result from now on (none for the box or no result); those of the
    // result before are forgotten, and those being made for it dropped when they end.
    void Follow(std::shared_ptr<const FullModelAnalysis> analysis);
    // Row by row, NetworkRegionSize cells a side; nullptr until made.
    const std::vector<double>* Cells(std::size_t frequency) const;
    // Made in turn: one asked while another is being made waits for it, and takes the place
    // of any that waited before it; asking for one made or being made drops the one waiting
    // (the pointer has moved on).
    void Ask(std::size_t frequency);
    // Until every region asked for the followed result is made.
    bool IsMaking() const { return making_.has_value() || waiting_.has_value(); }

signals:
    // On the window's thread, for the followed result only.
    void made(std::size_t frequency);

private:
    void Start(std::size_t frequency);
    void Made(unsigned generation, std::size_t frequency, std::vector<double> cells);

    QThreadPool pool_;
    std::shared_ptr<const FullModelAnalysis> analysis_;
    unsigned generation_ = 0;
    std::vector<std::vector<double>> cells_;
    std::optional<std::size_t> making_;
    std::optional<std::size_t> waiting_;
};

}  // namespace levy::window
