// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab under the pointer: the length it points at, the frequency whose region the
// Smith chart shades, and the readout, which rests on the checked or recommended length while
// the pointer is away.
#include <qcustomplot.h>

#include <QComboBox>
#include <QMouseEvent>

#include "window/courbes/impedance_points.h"
#include "window/courbes/impedance_tab.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/smith_chart.h"
#include "window/courbes/tuner_regions.h"

namespace levy::window {

void CourbesImpedanceTab::ShowPointAt(std::optional<std::size_t> sample, PointKind kind) {
    if (!result_.analysis || !sample) {
        points_->Invite();
        smith_->HideMarks();
    } else {
        smith_->ShowMarks(points_->Show(*result_.analysis, *sample, kind));
    }
    readoutLayer_->replot();
}

// Where the readout rests while the pointer is away: the checked length, else the
// recommended one.
void CourbesImpedanceTab::ShowRestingPoint() {
    if (!result_.analysis) {
        ShowPointAt(std::nullopt, PointKind::Recommended);
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    if (checkedLength_) {
        ShowPointAt(present::NearestImpedanceSample(analysis, *checkedLength_), PointKind::Checked);
    } else if (analysis.recommended) {
        ShowPointAt(analysis.ranges[*analysis.recommended].centre, PointKind::Recommended);
    } else {
        ShowPointAt(std::nullopt, PointKind::Recommended);
    }
}

void CourbesImpedanceTab::ShowReadout(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!result_.analysis || !lineRect_->rect().contains(at)) {
        HidePointer();
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    const std::size_t sample =
        present::NearestImpedanceSample(analysis, plot_->xAxis->pixelToCoord(at.x()));
    PlaceVertical(*pointerLine_, analysis.lengths[sample]);
    // Until a newer result is drawn, the region stays that of the one shown.
    if (analysis.network.IsNetwork() && !waitingForRegion_) {
        const std::size_t frequency = NearestCurve(
            quantity_->currentIndex() == 1 ? result_.drawing->swrs : result_.drawing->magnitudes,
            sample, plot_->yAxis->pixelToCoord(at.y()));
        if (frequency != regionWanted_) {
            regionWanted_ = frequency;
            if (regions_->Cells(frequency) == nullptr) {
                regions_->Ask(frequency);  // shaded when made, if still wanted
            } else if (frequency != regionShown_) {
                DrawTunerRegion();
                plot_->replot();
            }
        }
    }
    ShowPointAt(sample, PointKind::Pointer);
}

void CourbesImpedanceTab::HidePointer() {
    if (pointerLine_->visible()) {
        pointerLine_->setVisible(false);
        ShowRestingPoint();
    }
}

bool CourbesImpedanceTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave) {
        HidePointer();
    } else if (watched == plot_ && event->type() == QEvent::Resize) {
        FitLayout();
        DrawSeries();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace levy::window
