// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's readout: what the tuner sees at one length, one row per evaluated
// frequency.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "present/impedance_model.h"

namespace levy::window {

class PointTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<present::PointRow> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    enum class Column {
        Frequency,
        Impedance,
        Swr,
        Loss,
        Balun,
        Network,
        Total,
        Setting,
        Verdict,
        Stress
    };

    std::vector<present::PointRow> rows_;
    // A network's readout has its loss, total, setting and peaks; a real balun its loss.
    std::vector<Column> columns_;
};

}  // namespace levy::window
