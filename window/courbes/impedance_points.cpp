// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/impedance_points.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <cmath>
#include <limits>

#include "window/courbes/plot_helpers.h"
#include "window/courbes/point_table.h"

namespace levy::window {

// Fills the table and caption that tell what the tuner sees at one line length, and finds which
// frequency's curve lies nearest a value on the chart. ImpedancePoints makes the two widgets and
// their row model; Show replaces rows and caption for one sample and hands back the matching Smith
// chart points, while Invite and Clear empty the table. The user of the class places the widgets
// and decides when FitColumns measures the columns.
std::size_t NearestCurve(const std::vector<std::vector<float>>& curves, std::size_t sample,
                         double value) {
    std::size_t nearest = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t f = 0; f < curves.size(); ++f) {
        if (sample < curves[f].size() && value > 0.0) {
            // The distance is a ratio: for a value of 100, a curve at 180 (ln 1.8, about 0.59)
            // beats one at 50 (ln 2, about 0.69), though it is further off in plain units. A
            // sample of zero is infinitely far and fails the strict test, and a tie keeps the
            // earlier curve. When nothing qualifies, the answer stays 0.
            const double distance = std::fabs(std::log(double(curves[f][sample]) / value));
            if (distance < closest) {
                closest = distance;
                nearest = f;
            }
        }
    }
    return nearest;
}

ImpedancePoints::ImpedancePoints(QObject* owner) {
    pointRows_ = new PointTableModel(owner);
    points_ = new QTableView;
    points_->setObjectName(QStringLiteral("impedancePoints"));
    points_->setAccessibleName(QString::fromUtf8("Ce que voit le coupleur à cette longueur"));
    points_->setModel(pointRows_);
    points_->setSelectionMode(QAbstractItemView::NoSelection);
    points_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    points_->verticalHeader()->setVisible(false);
    points_->verticalHeader()->setDefaultSectionSize(points_->fontMetrics().height() + 6);
    // Sized to a result's values once, not at every move of the pointer.
    points_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    points_->horizontalHeader()->setStretchLastSection(true);
    pointCaption_ = new QLabel;
    pointCaption_->setObjectName(QStringLiteral("impedancePointCaption"));
    // Its text changes as the pointer moves, which must not lay out the charts again.
    pointCaption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

std::vector<present::PlanePoint> ImpedancePoints::Show(const FullModelAnalysis& analysis,
                                                       std::size_t sample, PointKind kind) {
    std::vector<present::PointRow> rows = present::PointRows(analysis, sample);
    std::vector<present::PlanePoint> marks;
    for (const present::PointRow& row : rows) {
        marks.push_back(row.smith);
    }
    const char* what = kind == PointKind::Pointer   ? " m, sous le pointeur :"
                       : kind == PointKind::Checked ? " m, la ligne vérifiée :"
                                                    : " m, la longueur conseillée :";
    pointCaption_->setText(QString::fromUtf8("À ") +
                           Utf8(present::FrenchDecimal(analysis.lengths[sample], 1)) +
                           QString::fromUtf8(what));
    // Comes last because it gives the rows away: the marks have been copied out of them by then.
    pointRows_->SetRows(std::move(rows));
    return marks;
}

void ImpedancePoints::Invite() {
    pointRows_->SetRows({});
    pointCaption_->setText(QString::fromUtf8("Survolez le graphique pour lire chaque fréquence."));
}

void ImpedancePoints::Clear() {
    pointRows_->SetRows({});
    pointCaption_->clear();
}

// Sized to a result's values once, not at every move of the pointer.
void ImpedancePoints::FitColumns() {
    points_->resizeColumnsToContents();
}

}  // namespace levy::window
