// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/chart_tab.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "formats/analysis_csv.h"
#include "window/courbes/column_colours.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/plot_image.h"
#include "window/courbes/readout.h"
#include "window/error_reporter.h"
#include "window/file_saving.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

// Room above a factor of 1 for the recommendation's label.
constexpr double kFactorAxisTop = 1.12;

// Outside the curves, where thirteen bands cannot hide them, and at the top.
void PlaceLegendBesideTheCurves(QCustomPlot& plot) {
    // An element can sit in one layout at a time, so adding the legend to this grid takes it out
    // of the axis rect's inset layout, where QCustomPlot puts it by default.
    auto* column = new QCPLayoutGrid;
    plot.plotLayout()->addElement(0, 1, column);
    // A stretch factor must be positive, so a tiny one stands in for zero: the column shrinks to
    // the legend's own width and the curves keep the rest.
    plot.plotLayout()->setColumnStretchFactor(1, 0.001);
    column->addElement(0, 0, plot.legend);
    // The empty element takes up the height left under the legend. Without it the legend's row
    // would stretch or sit lower than the top.
    column->addElement(1, 0, new QCPLayoutElement(&plot));
    column->setRowStretchFactor(0, 0.001);
    column->setMargins(QMargins(0, 6, 6, 0));
    plot.legend->setVisible(true);
    plot.legend->setBorderPen(QPen(QColor(180, 180, 180)));
}

// The plot owns the item as soon as it is constructed. It starts hidden because it has no length
// to mark until PlaceVerticalAt gives it one.
QCPItemStraightLine* VerticalLine(QCustomPlot& plot, const QPen& pen) {
    auto* line = new QCPItemStraightLine(&plot);
    line->setPen(pen);
    line->setVisible(false);
    return line;
}

// A straight line item runs on without end through its two points, so the values 0 and 1 only make
// it vertical. It crosses the whole chart whatever the value axis shows.
void PlaceVerticalAt(QCPItemStraightLine& line, double length) {
    line.point1->setCoords(length, 0.0);
    line.point2->setCoords(length, 1.0);
    line.setVisible(true);
}

const QString kTitle = QStringLiteral("Courbes et plages");

}  // namespace

CourbesChartTab::CourbesChartTab(ErrorReporter& errorReporter, QWidget* parent)
    : CourbesResultTab(errorReporter,
                       {kTitle, QStringLiteral("courbes.png"), QStringLiteral("courbes.csv")},
                       parent) {
    // The recommendation, chart, table and buttons are created before or while the layouts are
    // filled, since addWidget needs each widget to exist already.
    CreateRecommendation(QStringLiteral("recommendation"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(CreateChart());
    splitter->addWidget(CreateTable());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recommendation_);
    layout->addWidget(splitter, 1);
    layout->addWidget(CreateButtons());
}

QWidget* CourbesChartTab::CreateChart() {
    // Has to come first: every line below works on plot_, and the chart's layout takes
    // plotOrError_.
    CreatePlotOrError(new QCustomPlot, QStringLiteral("error"));
    plot_->setObjectName(QStringLiteral("chart"));
    plot_->setAccessibleName(QStringLiteral("Courbes des coefficients"));
    plot_->setMinimumSize(420, 260);
    plot_->setLocale(FrenchPlotLocale());
    // Thirteen bands of thousands of steep segments each: stroked as wide pens they would
    // take seconds to draw.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->xAxis->setLabel(QStringLiteral("Longueur de ligne (m)"));
    plot_->yAxis->setLabel(QStringLiteral("Coefficient"));
    // Dragging and zooming are limited to the horizontal below, so the pointer cannot move this
    // range.
    plot_->yAxis->setRange(0.0, kFactorAxisTop);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    PlaceLegendBesideTheCurves(*plot_);
    plot_->setMouseTracking(true);  // the readout follows the pointer without a button held
    // Leave and Resize events of the plot reach this tab through eventFilter, which hides the
    // readout or refills the curves.
    plot_->installEventFilter(this);

    recommendedLine_ = VerticalLine(*plot_, QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    recommendedLabel_ = new QCPItemText(plot_);
    // Only the vertical position becomes a share of the axis rect, 0 at its top and 1 at its
    // bottom. The horizontal one stays a length in metres, so the label follows its line when the
    // chart is dragged or zoomed.
    recommendedLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    recommendedLabel_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    recommendedLabel_->setColor(QColor(160, 70, 0));
    recommendedLabel_->setVisible(false);
    CreateReadout();

    FollowClicks(*plot_->axisRect());
    connect(plot_, &QCustomPlot::mouseMove, this, &CourbesChartTab::ShowReadout);
    CreateCheck(QStringLiteral("check"));

    auto* chart = new QWidget;
    auto* layout = new QVBoxLayout(chart);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plotOrError_, 1);
    layout->addWidget(check_);
    return chart;
}

// The pointer's readout and the checked length live on a layer of their own, so that moving
// the pointer redraws them alone and never the curves.
void CourbesChartTab::CreateReadout() {
    readoutLayer_ = AddReadoutLayer(*plot_);
    checkedLine_ = VerticalLine(*plot_, QPen(QColor(0, 0, 160), 2));
    pointerLine_ = VerticalLine(*plot_, QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    for (QCPAbstractItem* item :
         std::initializer_list<QCPAbstractItem*>{checkedLine_, pointerLine_}) {
        // New items start on the plot's current layer. One left there would not be redrawn when
        // ShowReadout replots the readout layer alone.
        item->setLayer(readoutLayer_);
    }
    readout_ = AddReadoutText(*plot_, *readoutLayer_);
    readout_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
}

QWidget* CourbesChartTab::CreateTable() {
    QTableView* table = CreateRangeTable(
        QStringLiteral("ranges"), QString::fromUtf8("Plages où toutes les bandes conviennent"));
    table->setMinimumHeight(110);

    // The ampersand makes G the caption's shortcut key, and the buddy set below makes that key
    // move the focus to the table.
    auto* caption = new QLabel(QString::fromUtf8("Pla&ges où toutes les bandes conviennent"));
    caption->setBuddy(table);
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(table, 1);
    return box;
}

QWidget* CourbesChartTab::CreateButtons() {
    CreateSaveButtons(QStringLiteral("saveImage"), QString::fromUtf8("Enregistrer l'image"),
                      QStringLiteral("exportCsv"), QStringLiteral("Exporter CSV"));
    auto* buttons = new QWidget;
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(saveImage_);
    layout->addWidget(exportCsv_);
    return buttons;
}

// The result is copied before anything else because resizing, pointer moves and export read
// result_ later. A failed result therefore replaces the previous one too, and those paths then
// find no analysis and do nothing.
void CourbesChartTab::ShowResult(const present::CourbesResult& result) {
    result_ = result;
    if (!result_.analysis) {
        ShowError(Utf8(result_.error));
        return;
    }
    ShowResultTexts(result_.recommendation, result_.rows);
    DrawAnalysis();
    CheckAgainOrInvite();
}

void CourbesChartTab::DrawAnalysis() {
    const Analysis& analysis = *result_.analysis;
    // clearGraphs deletes the graphs, which leaves the pointers in columnGraphs_ dangling, so both
    // are cleared together. shade_ and threshold_ are replaced further down for the same reason.
    plot_->clearGraphs();
    columnGraphs_.clear();
    readout_->setVisible(false);
    pointerLine_->setVisible(false);

    for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
        QCPGraph* graph = plot_->addGraph();
        graph->setName(Utf8(present::ColumnTitle(analysis.columns[column])));
        // Colours start again from the first when there are more columns than colours.
        graph->setPen(QPen(QColor(kColumnColours[column % kColumnColours.size()]), 1.6));
        columnGraphs_.push_back(graph);
    }

    // Over the curves, which at long lines fill the chart.
    shade_ = plot_->addGraph();
    shade_->setName(QString::fromUtf8("Toutes les bandes conviennent"));
    // Each point's value holds until the next point's length, so the shaded ranges get upright
    // edges instead of slopes.
    shade_->setLineStyle(QCPGraph::lsStepLeft);
    shade_->setPen(Qt::NoPen);
    shade_->setBrush(QColor(60, 180, 75, 70));

    threshold_ = plot_->addGraph();
    threshold_->setName(QString::fromUtf8("Seuil ") +
                        Utf8(present::FrenchDecimal(result_.threshold, 2)));
    threshold_->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    // At least one metre long, so that a maximum length of 0 still gives a line with two distinct
    // ends.
    const double end = std::max(result_.maxLength, 1.0);
    SetPoints(*threshold_, {{0.0, result_.threshold}, {end, result_.threshold}});

    // Up to here only the threshold has points. The curves and the shade have their pens and
    // brushes, and DrawSeries fills them.
    MarkRecommended(RecommendedLength(*result_.analysis));
    ShowWholeLine();
}

// Beside its line rather than cut by the chart's edge.
void CourbesChartTab::AlignRecommendationLabel() {
    const QRect area = plot_->axisRect()->rect();
    const double x = plot_->xAxis->coordToPixel(recommendedLabel_->position->key());
    // Half the text's width plus the 4 pixels of padding set below. With a text 100 pixels wide,
    // room is 54: a line at x = 80 in an area starting at 50 would put the label's edge at 26, so
    // the label is aligned to start at the line instead.
    const double room =
        QFontMetrics(recommendedLabel_->font()).horizontalAdvance(recommendedLabel_->text()) / 2.0 +
        4.0;
    Qt::Alignment side = Qt::AlignHCenter;
    if (x - room < area.left()) {
        side = Qt::AlignLeft;
    } else if (x + room > area.right()) {
        side = Qt::AlignRight;
    }
    recommendedLabel_->setPositionAlignment(side | Qt::AlignTop);
    recommendedLabel_->setPadding(QMargins(4, 0, 4, 0));
}

// The plot's width rather than its axis rect's, which is laid out only when drawn; in
// device-independent pixels, which at a scale of 2 keeps the drawing within its time.
std::size_t CourbesChartTab::SeriesBuckets() const {
    // The floor of 200 keeps a usable number of buckets while the plot is still very narrow.
    return static_cast<std::size_t>(std::max(plot_->width(), 200));
}

// Fills the shade and the curves for the lengths now in view. It does not replot, so the new
// points show at the plot's next replot.
void CourbesChartTab::DrawSeries() {
    if (!result_.analysis) {
        return;
    }
    const QCPRange range = plot_->xAxis->range();
    // A range of one sample still shows, a pixel either side, at any zoom.
    const double metresPerPixel = range.size() / std::max(plot_->axisRect()->width(), 100);
    SetPoints(*shade_, present::RangeShade(*result_.analysis, kFactorAxisTop, metresPerPixel));
    AlignRecommendationLabel();
    const std::size_t buckets = SeriesBuckets();
    // The series already reduced for the whole line are reused only if the view covers 0 to
    // maxLength and they were made for this same number of buckets. Any other view or width is
    // reduced afresh from the analysis.
    const bool whole = range.lower <= 0.0 && range.upper >= result_.maxLength &&
                       result_.wholeLineBuckets == buckets;
    // Antialiased lines only where they are few: thousands of steep ones would take long.
    const bool dense = range.size() * 10.0 > static_cast<double>(buckets);
    for (std::size_t column = 0; column < columnGraphs_.size(); ++column) {
        SetPoints(*columnGraphs_[column],
                  whole ? result_.wholeLine[column]
                        : present::ReduceSeries(*result_.analysis, column, range.lower, range.upper,
                                                buckets));
        QCPGraph& graph = *columnGraphs_[column];
        graph.setAntialiased(!dense);
        // pen() returns a copy, so the changed width has to be set back; the column's colour is
        // kept.
        QPen pen = graph.pen();
        pen.setWidthF(dense ? 1.0 : 1.6);
        graph.setPen(pen);
    }
}

void CourbesChartTab::ShowReadout(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!result_.analysis || !plot_->axisRect()->rect().contains(at)) {
        HideReadout();
        return;
    }
    const Analysis& analysis = *result_.analysis;
    // The pointer snaps to the nearest computed sample, so the line and the text give real values
    // of the analysis and not interpolated ones.
    const std::size_t sample = present::NearestSample(analysis, plot_->xAxis->pixelToCoord(at.x()));
    const double length = analysis.lengths[sample];
    PlaceVerticalAt(*pointerLine_, length);
    // In the left half the text stands to the right of the line, and in the right half to its
    // left, which keeps it inside the chart.
    const bool onTheLeft = at.x() < plot_->axisRect()->center().x();
    readout_->setPositionAlignment((onTheLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    readout_->position->setCoords(length, 0.03);
    readout_->setPadding(QMargins(6, 4, 6, 4));
    readout_->setText(Utf8(present::ReadoutText(analysis, sample)));
    readout_->setVisible(true);
    readoutLayer_->replot();
}

void CourbesChartTab::HideReadout() {
    // Pointer moves outside the axis rect call this again and again; the test avoids a replot when
    // the readout is already hidden.
    if (readout_->visible()) {
        readout_->setVisible(false);
        pointerLine_->setVisible(false);
        readoutLayer_->replot();
    }
}

bool CourbesChartTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave) {
        HideReadout();
    } else if (watched == plot_ && event->type() == QEvent::Resize) {
        // A filter runs before the plot handles the event itself, so the points are ready when the
        // plot's own resize handling replots.
        DrawSeries();
    }
    // The event is passed on to the base class, not swallowed, so that the plot can still react to
    // it.
    return QWidget::eventFilter(watched, event);
}

std::optional<std::size_t> CourbesChartTab::SampleNear(double length) const {
    if (!result_.analysis) {
        return std::nullopt;
    }
    return present::NearestSample(*result_.analysis, length);
}

// Needs an analysis and a valid sample index, such as SampleNear returns; neither is checked here.
double CourbesChartTab::LengthAt(std::size_t sample) const {
    return result_.analysis->lengths[sample];
}

QString CourbesChartTab::CheckText(std::size_t sample) const {
    return Utf8(present::CheckLineText(*result_.analysis, sample, result_.threshold));
}

std::optional<std::size_t> CourbesChartTab::RangeCentre(std::size_t row) const {
    if (!result_.analysis) {
        return std::nullopt;
    }
    // The row is used unchecked as an index into the analysis's ranges, so the table's rows must
    // keep their order.
    return result_.analysis->ranges[row].centre;
}

double CourbesChartTab::MaxLength() const {
    return result_.maxLength;
}

void CourbesChartTab::PlaceVertical(QCPItemStraightLine& line, double length) const {
    PlaceVerticalAt(line, length);
}

// Returns false without calling ExportCsvText when there is no analysis. The text is made from the
// full analysis, not from the points reduced for the screen, so zoom and window size do not change
// the file.
bool CourbesChartTab::ExportCsv(const QString& path) {
    if (!result_.analysis) {
        return false;
    }
    return ExportCsvText(this, errorReporter_, path,
                         [this] { return AnalysisCsv(*result_.analysis); });
}

}  // namespace levy::window
