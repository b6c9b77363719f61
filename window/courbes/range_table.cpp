// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/range_table.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <array>
#include <utility>

namespace levy::window {
namespace {

constexpr std::array<const char*, 6> kHeaders = {
    "Début (m)",
    "Fin (m)",
    "Centre (m)",
    "Tolérance (± m)",
    "Bande la plus faible",
    "Coefficient au centre",
};

const std::string& Cell(const present::RangeRow& row, int column) {
    switch (column) {
        case 0:
            return row.start;
        case 1:
            return row.end;
        case 2:
            return row.centre;
        case 3:
            return row.tolerance;
        case 4:
            return row.weakestBand;
        default:
            return row.weakestFactor;
    }
}

}  // namespace

void RangeTableModel::SetRows(std::vector<present::RangeRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void RangeTableModel::SetHeaders(std::array<QString, 6> headers) {
    headers_ = std::move(headers);
    emit headerDataChanged(Qt::Horizontal, 0, 5);
}

int RangeTableModel::RecommendedRow() const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].recommended) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int RangeTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RangeTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QVariant RangeTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const present::RangeRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(Cell(row, index.column()));
        case Qt::TextAlignmentRole:
            return index.column() == 4 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                       : int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::FontRole:
            if (row.recommended) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            return row.recommended ? QVariant(QBrush(QColor(255, 236, 160))) : QVariant();
        case Qt::ForegroundRole:
            return row.recommended ? QVariant(QBrush(Qt::black)) : QVariant();
        default:
            return {};
    }
}

QVariant RangeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    if (section < 0 || section >= columnCount()) {
        return {};
    }
    if (const QString& own = headers_[static_cast<std::size_t>(section)]; !own.isEmpty()) {
        return own;
    }
    return QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]);
}

void ShowRangeRows(RangeTableModel& model, QAbstractItemView& view,
                   std::vector<present::RangeRow> rows) {
    model.SetRows(std::move(rows));
    if (const int recommended = model.RecommendedRow(); recommended >= 0) {
        view.scrollTo(model.index(recommended, 0), QAbstractItemView::PositionAtCenter);
    }
}

}  // namespace levy::window
