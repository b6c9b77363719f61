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

// With a network, its loss, the total and its setting before the verdict, and after it what
// its parts bear at the power sent.
constexpr std::array<const char*, 9> kNetworkHeaders = {
    "Fréquence",  "R + jX (Ω)", "ROS",        "Ligne (dB)",        "Réseau (dB)",
    "Total (dB)", "Réglage",    "Accordable", "Crêtes des pièces",
};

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
        default:
            return row.verdict;
    }
}

const std::string& NetworkCell(const present::PointRow& row, int column) {
    switch (column) {
        case 4:
            return row.tunerLoss;
        case 5:
            return row.totalLoss;
        case 6:
            return row.setting;
        case 7:
            return row.verdict;
        case 8:
            return row.stress;
        default:
            return Cell(row, column);  // the first four, as without a network
    }
}

}  // namespace

void PointTableModel::SetRows(std::vector<present::PointRow> rows) {
    // Row by row when only the values change, which the pointer does at every move: the
    // view keeps its scroll position and lays nothing out again.
    const bool network = !rows.empty() && !rows.front().tunerLoss.empty();
    if (rows.size() == rows_.size() && !rows.empty() && network == network_) {
        rows_ = std::move(rows);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    network_ = network;
    endResetModel();
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(network_ ? kNetworkHeaders.size() : kHeaders.size());
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const present::PointRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(network_ ? NetworkCell(row, index.column())
                                                   : Cell(row, index.column()));
        case Qt::TextAlignmentRole: {
            const int last = columnCount() - 1;
            // Texts to the left: with a network, its setting, the verdict and the peaks.
            const bool left = index.column() == 0 || index.column() == last ||
                              (network_ && index.column() >= last - 2);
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
    const auto at = static_cast<std::size_t>(section);
    return QString::fromUtf8(network_ ? kNetworkHeaders[at] : kHeaders[at]);
}

}  // namespace levy::window
