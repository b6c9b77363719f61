// SPDX-License-Identifier: GPL-3.0-or-later
// What the tuner sees at one length, frequency by frequency: the table beside the ranges and
// its caption, filled for the length under the pointer, the checked one or the recommended one.
#pragma once

#include <cstddef>
#include <vector>

#include "fullmodel/full_model.h"
#include "present/smith_model.h"

class QLabel;
class QObject;
class QTableView;

namespace levy::window {

class PointTableModel;

enum class PointKind { Pointer, Checked, Recommended };

// The frequency whose curve passes nearest the value at the sample, on a logarithmic axis.
std::size_t NearestCurve(const std::vector<std::vector<float>>& curves, std::size_t sample,
                         double value);

class ImpedancePoints {
public:
    // The table's model lives as long as its owner.
    explicit ImpedancePoints(QObject* owner);

    QLabel* Caption() const { return pointCaption_; }
    QTableView* Table() const { return points_; }

    // Each frequency's point on the Smith chart, in the table's order.
    std::vector<present::PlanePoint> Show(const FullModelAnalysis& analysis, std::size_t sample,
                                          PointKind kind);
    // "Survolez…", while no length is shown.
    void Invite();
    void Clear();
    void FitColumns();

private:
    QLabel* pointCaption_ = nullptr;
    QTableView* points_ = nullptr;
    PointTableModel* pointRows_ = nullptr;
};

}  // namespace levy::window
