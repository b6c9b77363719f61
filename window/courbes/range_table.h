// SPDX-License-Identifier: GPL-3.0-or-later
// The table of ranges: one row per range of lengths that suit every band.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

class QAbstractItemView;

#include "present/model.h"

namespace levy::window {

class RangeTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<present::RangeRow> rows);
    // Headers of a table narrower than the first tab's, or of a judge other than the band
    // factor; an empty one keeps the first tab's.
    void SetHeaders(std::array<QString, 6> headers);
    // The recommended range's row, or -1.
    int RecommendedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<present::RangeRow> rows_;
    std::array<QString, 6> headers_;
};

// Fills the table and scrolls its view to the recommended row.
void ShowRangeRows(RangeTableModel& model, QAbstractItemView& view,
                   std::vector<present::RangeRow> rows);

}  // namespace levy::window
