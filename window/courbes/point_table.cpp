// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/point_table.h"

#include <QBrush>
#include <QColor>
#include <array>

namespace levy::window {
namespace {

constexpr std::array<const char*, 5> kHeaders = {
    "Fréquence", "R + jX (Ω)", "ROS", "Pertes (dB)", "Accordable",
};

const std::string& Cell(const PointRow& row, int column) {
    switch (column) {
        case 0:
            return row.frequency;
        case 1:
            return row.impedance;
        case 2:
            return row.swr;
        case 3:
            return row.loss;
        default:
            return row.verdict;
    }
}

}  // namespace

void PointTableModel::SetRows(std::vector<PointRow> rows) {
    // Row by row when only the values change, which the pointer does at every move: the
    // view keeps its scroll position and lays nothing out again.
    if (rows.size() == rows_.size() && !rows.empty()) {
        rows_ = std::move(rows);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const PointRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(Cell(row, index.column()));
        case Qt::TextAlignmentRole:
            return index.column() == 0 || index.column() == 4
                       ? int(Qt::AlignLeft | Qt::AlignVCenter)
                       : int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return row.shortfall.empty() ? QVariant() : QVariant(QBrush(QColor(0xa0, 0, 0)));
        default:
            return {};
    }
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]);
}

}  // namespace levy::window
