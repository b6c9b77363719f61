// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/smith_chart.h"

#include "present/impedance_model.h"
#include "window/courbes/plot_helpers.h"

namespace levy::window {
namespace {

// Fine enough that the region's edge looks drawn rather than stepped.
constexpr std::size_t kSmithRegionCells = 360;
// Room around the rim for the reactances' labels.
constexpr double kSmithReachAcross = 1.24;
constexpr double kSmithReachUp = 1.12;
void SetPoints(QCPCurve& curve, const present::Polyline& points) {
    QVector<double> t;
    QVector<double> x;
    QVector<double> y;
    t.reserve(static_cast<qsizetype>(points.size()));
    x.reserve(static_cast<qsizetype>(points.size()));
    y.reserve(static_cast<qsizetype>(points.size()));
    for (const present::PlanePoint& point : points) {
        t.push_back(static_cast<double>(t.size()));
        x.push_back(point.x);
        y.push_back(point.y);
    }
    curve.setData(t, x, y, true);
}

QCPItemText* SmithLabel(QCustomPlot& plot, QCPAxisRect& rect, const QString& text,
                        present::PlanePoint at, Qt::Alignment alignment) {
    auto* label = new QCPItemText(&plot);
    label->position->setAxes(rect.axis(QCPAxis::atBottom), rect.axis(QCPAxis::atLeft));
    label->setClipAxisRect(&rect);
    label->position->setCoords(at.x, at.y);
    label->setPositionAlignment(alignment);
    label->setText(text);
    label->setColor(QColor(110, 110, 110));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    label->setLayer(QStringLiteral("grid"));
    return label;
}

}  // namespace

// Beside the line's chart, in the same plot, so that one image holds both. Its grid: the
// circles of constant resistance and the arcs of constant reactance at 10, 25, 50, 100 and
// 250 Ω, the tuner's region beneath them, each frequency's trace above.
SmithChart::SmithChart(QCustomPlot& plot, int row, int column) {
    plot.plotLayout()->addElement(row, column, this);
    auto* title = new QCPTextElement(&plot, QString::fromUtf8("Abaque de Smith (50 Ω)"));
    addElement(0, 0, title);
    rect_ = new QCPAxisRect(&plot, true);
    addElement(1, 0, rect_);
    setRowStretchFactor(0, 0.001);
    for (QCPAxis* axis : rect_->axes()) {
        axis->setVisible(false);
        axis->setRange(-kSmithReachUp, kSmithReachUp);
        axis->grid()->setVisible(false);
    }
    rect_->setAutoMargins(QCP::msNone);
    rect_->setMargins(QMargins(4, 4, 4, 4));
    rect_->setRangeDrag(Qt::Orientations());
    rect_->setRangeZoom(Qt::Orientations());
    QCPAxis* x = rect_->axis(QCPAxis::atBottom);
    QCPAxis* y = rect_->axis(QCPAxis::atLeft);

    region_ = new QCPColorMap(x, y);
    region_->setLayer(QStringLiteral("beneath"));
    region_->setInterpolate(true);
    QCPColorGradient region;
    region.clearColorStops();
    region.setColorStopAt(0.0, QColor(70, 110, 200, 0));
    region.setColorStopAt(1.0, QColor(70, 110, 200, 60));
    region_->setGradient(region);
    region_->setDataRange(QCPRange(0.0, 1.0));
    region_->setName(QString::fromUtf8("Ce que le coupleur accorde"));

    const auto gridCurve = [&](const present::Polyline& points, const QPen& pen) {
        auto* curve = new QCPCurve(x, y);
        curve->setLayer(QStringLiteral("beneath"));
        curve->setPen(pen);
        curve->setSelectable(QCP::stNone);
        SetPoints(*curve, points);
    };
    const QPen rim(QColor(120, 120, 120), 1.2);
    const QPen grid(QColor(200, 200, 200), 0.8);
    gridCurve(present::ConstantResistanceCircle(0.0), rim);
    gridCurve({{-1.0, 0.0}, {1.0, 0.0}}, grid);
    for (const double value : present::kSmithGridValues) {
        gridCurve(present::ConstantResistanceCircle(value), grid);
        gridCurve(present::ConstantReactanceArc(value), grid);
        gridCurve(present::ConstantReactanceArc(-value), grid);
        const QString ohms = Utf8(present::ShortNumber(value * present::kSmithReference));
        const present::PlanePoint onAxis =
            present::SmithPointOf({value * present::kSmithReference, 0.0});
        SmithLabel(plot, *rect_, ohms, {onAxis.x, onAxis.y + 0.01},
                   Qt::AlignLeft | Qt::AlignBottom);
        for (const double sign : {1.0, -1.0}) {
            const present::PlanePoint rim =
                present::SmithPointOf({0.0, sign * value * present::kSmithReference});
            // Outward from the rim, away from the chart.
            const Qt::Alignment across = rim.x > 0.35    ? Qt::AlignLeft
                                         : rim.x < -0.35 ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
            const Qt::Alignment upDown = sign > 0 ? Qt::AlignBottom : Qt::AlignTop;
            SmithLabel(plot, *rect_,
                       (sign > 0 ? QStringLiteral("+j") : QString::fromUtf8("−j")) + ohms,
                       {rim.x * 1.02, rim.y * 1.02}, across | upDown);
        }
    }

    measuredDots_ = new QCPCurve(x, y);
    measuredDots_->setLineStyle(QCPCurve::lsNone);
    measuredDots_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(90, 90, 90), QColor(90, 90, 90), 3));
    measuredDots_->setName(QString::fromUtf8("Points mesurés"));
    measuredDots_->setVisible(false);
}

// Round whatever the rect's shape: the axis that has room is widened. The reactances'
// labels stand out to the left and the right of the rim.
void SmithChart::FitSquare() {
    QCPAxis* x = rect_->axis(QCPAxis::atBottom);
    QCPAxis* y = rect_->axis(QCPAxis::atLeft);
    if (rect_->width() * kSmithReachUp >= rect_->height() * kSmithReachAcross) {
        y->setRange(-kSmithReachUp, kSmithReachUp);
        x->setScaleRatio(y, 1.0);
    } else {
        x->setRange(-kSmithReachAcross, kSmithReachAcross);
        y->setScaleRatio(x, 1.0);
    }
}

void SmithChart::ShowBoxRegion(const TunerLimits& limits) {
    const present::SmithRegionLimits region{limits.rMin, limits.rMax, limits.xMax, limits.swrMax};
    ShowRegion(QString::fromUtf8("Ce que le coupleur accorde"),
               present::SmithRegionCells(region, kSmithRegionCells), kSmithRegionCells);
}

void SmithChart::ShowNetworkRegion(const QString& frequencyTitle, const std::vector<double>& cells,
                                   std::size_t cellsAcross) {
    ShowRegion(QString::fromUtf8("Ce que le réseau accorde à ") + frequencyTitle, cells,
               cellsAcross);
}

void SmithChart::ShowRegion(const QString& name, const std::vector<double>& cells,
                            std::size_t cellsAcross) {
    region_->setName(name);
    const int size = int(cellsAcross);
    const double half = 1.0 / double(cellsAcross);
    auto* data = new QCPColorMapData(size, size, QCPRange(-1.0 + half, 1.0 - half),
                                     QCPRange(-1.0 + half, 1.0 - half));
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            data->setCell(column, row, cells[std::size_t(row) * cellsAcross + std::size_t(column)]);
        }
    }
    region_->setData(data, false);
}

void SmithChart::ClearFrequencies() {
    for (QCPCurve* curve : traces_) {
        parentPlot()->removePlottable(curve);
    }
    for (QCPCurve* curve : marks_) {
        parentPlot()->removePlottable(curve);
    }
    traces_.clear();
    marks_.clear();
}

// Solid on the chart, where dashes would break on a coil of short segments; a whole band's
// edges fainter than its centre. The marks on the readout's layer, hidden until placed.
void SmithChart::AddFrequency(const QColor& colour, bool emphasised, const QString& title,
                              const present::Polyline& trace, QCPLayer* marksLayer) {
    QCPAxis* x = rect_->axis(QCPAxis::atBottom);
    QCPAxis* y = rect_->axis(QCPAxis::atLeft);
    auto* curve = new QCPCurve(x, y);
    QColor traceColour = colour;
    traceColour.setAlpha(emphasised ? 255 : 110);
    curve->setPen(QPen(traceColour, 1.0));
    curve->setName(title);
    SetPoints(*curve, trace);
    traces_.push_back(curve);

    auto* mark = new QCPCurve(x, y);
    mark->setLayer(marksLayer);
    mark->setLineStyle(QCPCurve::lsNone);
    mark->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, colour, Qt::white, emphasised ? 8 : 6));
    mark->setVisible(false);
    marks_.push_back(mark);
}

void SmithChart::ShowMeasuredPoints(bool shown, const present::Polyline& points) {
    if (shown) {
        SetPoints(*measuredDots_, points);
    }
    measuredDots_->setVisible(shown);
}

void SmithChart::ShowMarks(const std::vector<present::PlanePoint>& points) {
    for (std::size_t f = 0; f < points.size() && f < marks_.size(); ++f) {
        marks_[f]->setData({0.0}, {points[f].x}, {points[f].y});
        marks_[f]->setVisible(true);
    }
}

void SmithChart::HideMarks() {
    for (QCPCurve* mark : marks_) {
        mark->setVisible(false);
    }
}

}  // namespace levy::window
