// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/point_table.h"

#include <QBrush>
#include <QColor>
#include <array>

namespace levy::window {
namespace {

const std::string& Cell(const present::PointRow& row, int column) {
    switch (column) {
        case 0:
            return row.frequency;
        case 1:
            return row.impedance;
        case 2:
            return row.swr;
        case 3:
            return row.loss;
        case 4:
            return row.balunLoss;
        case 5:
            return row.tunerLoss;
        case 6:
            return row.totalLoss;
        case 7:
            return row.setting;
        case 8:
            return row.verdict;
        default:
            return row.stress;
    }
}

}  // namespace

void PointTableModel::SetRows(std::vector<present::PointRow> rows) {
    const bool network = !rows.empty() && !rows.front().tunerLoss.empty();
    const bool balun = !rows.empty() && !rows.front().balunLoss.empty();
    std::vector<Column> columns = {Column::Frequency, Column::Impedance, Column::Swr, Column::Loss};
    if (balun) {
        columns.push_back(Column::Balun);
    }
    if (network) {
        columns.push_back(Column::Network);
    }
    if (network || balun) {
        columns.push_back(Column::Total);
    }
    if (network) {
        columns.push_back(Column::Setting);
    }
    columns.push_back(Column::Verdict);
    if (network) {
        columns.push_back(Column::Stress);
    }
    // Row by row when only the values change, which the pointer does at every move: the
    // view keeps its scroll position and lays nothing out again.
    if (rows.size() == rows_.size() && !rows.empty() && columns == columns_) {
        rows_ = std::move(rows);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = std::move(columns);
    endResetModel();
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(columns_.size());
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const present::PointRow& row = rows_[static_cast<std::size_t>(index.row())];
    const Column column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(Cell(row, static_cast<int>(column)));
        case Qt::TextAlignmentRole: {
            // Texts to the left, numbers to the right.
            const bool left = column == Column::Frequency || column == Column::Setting ||
                              column == Column::Verdict || column == Column::Stress;
            return left ? int(Qt::AlignLeft | Qt::AlignVCenter)
                        : int(Qt::AlignRight | Qt::AlignVCenter);
        }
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
    // The line's loss is "Pertes" alone when nothing else loses.
    constexpr std::array<const char*, 10> kHeaders = {
        "Fréquence",   "R + jX (Ω)", "ROS",     "Ligne (dB)", "Balun (dB)",
        "Réseau (dB)", "Total (dB)", "Réglage", "Accordable", "Crêtes des pièces",
    };
    const Column column = columns_[static_cast<std::size_t>(section)];
    if (column == Column::Loss && columns_.size() == 5) {
        return QString::fromUtf8("Pertes (dB)");
    }
    return QString::fromUtf8(kHeaders[static_cast<std::size_t>(column)]);
}

}  // namespace levy::window
