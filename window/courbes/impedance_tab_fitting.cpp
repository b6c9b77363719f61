// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab fitted to its size: the Smith chart's width beside the curves, the |Z|
// axis's title, and the legend's columns.
#include <qcustomplot.h>

#include <algorithm>

#include "window/courbes/impedance_tab.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/smith_chart.h"

namespace levy::window {
namespace {

// More curves than this are told in the legend by their number.
constexpr std::size_t kMostLegendCurves = 12;

}  // namespace

// The Smith chart a little wider than the plot is high, for the labels beside its rim, but
// never more than nearly half of it; the legend in as many columns as the curves' width holds.
void CourbesImpedanceTab::FitLayout() {
    const int smithWidth = std::clamp(plot_->height() * 6 / 5, 160, plot_->width() * 9 / 20);
    smith_->setMinimumSize(smithWidth, 0);
    smith_->setMaximumSize(smithWidth, QWIDGETSIZE_MAX);
    FitLegend();
}

// The long title where the curves are tall enough for it, a shorter one where it would be
// clipped (many bands' legend below a small window's chart).
QString CourbesImpedanceTab::MagnitudeAxisTitle() const {
    const QFontMetrics metrics(plot_->yAxis->labelFont());
    for (const char* title : {"|Z| au coupleur (Ω)", "|Z| (Ω)"}) {
        if (metrics.horizontalAdvance(QString::fromUtf8(title)) <= lineRect_->height()) {
            return QString::fromUtf8(title);
        }
    }
    return QStringLiteral("|Z|");  // the ticks are ohms
}

// Once the chart is laid out, when its height calls for the other title.
void CourbesImpedanceTab::FitMagnitudeTitle() {
    if (result_.analysis && quantity_->currentIndex() == 0 &&
        plot_->yAxis->label() != MagnitudeAxisTitle()) {
        plot_->yAxis->setLabel(MagnitudeAxisTitle());
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

// The curves by name, in as many columns beside the Smith chart as the widest entry fits,
// so that none is cut. Past a dozen curves, or where their rows would take two fifths of the
// chart's height, a block of names that no one reads and that crushes the
// curves: one line says how many there are and where each is named.
void CourbesImpedanceTab::FitLegend() {
    const int room = plot_->width() - smith_->minimumSize().width() - 20;
    if (!(legendCurves_.size() <= kMostLegendCurves && LegendFits(true, room))) {
        LegendFits(false, room);
    }
}

bool CourbesImpedanceTab::LegendFits(bool byName, int room) {
    const bool tunerShown = plot_->legend->hasItemWithPlottable(rangeHigh_);
    for (QCPGraph* graph : legendCurves_) {
        graph->removeFromLegend();
    }
    for (QCPGraph* graph : {summary_, shade_, uncertainShade_, rangeHigh_}) {
        graph->removeFromLegend();
    }
    if (byName) {
        for (QCPGraph* graph : legendCurves_) {
            graph->addToLegend();
        }
    } else {
        summary_->addToLegend();
    }
    shade_->addToLegend();
    if (result_.measured) {
        uncertainShade_->addToLegend();
    }
    if (tunerShown) {
        rangeHigh_->addToLegend();
    }
    return WrapLegend(*plot_->legend, room) <= plot_->height() * 2 / 5;
}

}  // namespace levy::window
