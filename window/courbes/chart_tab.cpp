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
#include "window/courbes/range_table.h"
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
    auto* column = new QCPLayoutGrid;
    plot.plotLayout()->addElement(0, 1, column);
    plot.plotLayout()->setColumnStretchFactor(1, 0.001);
    column->addElement(0, 0, plot.legend);
    column->addElement(1, 0, new QCPLayoutElement(&plot));
    column->setRowStretchFactor(0, 0.001);
    column->setMargins(QMargins(0, 6, 6, 0));
    plot.legend->setVisible(true);
    plot.legend->setBorderPen(QPen(QColor(180, 180, 180)));
}

QCPItemStraightLine* VerticalLine(QCustomPlot& plot, const QPen& pen) {
    auto* line = new QCPItemStraightLine(&plot);
    line->setPen(pen);
    line->setVisible(false);
    return line;
}

void PlaceVertical(QCPItemStraightLine& line, double length) {
    line.point1->setCoords(length, 0.0);
    line.point2->setCoords(length, 1.0);
    line.setVisible(true);
}

}  // namespace

CourbesChartTab::CourbesChartTab(ErrorReporter& errorReporter, QWidget* parent)
    : QWidget(parent), errorReporter_(errorReporter) {
    recommendation_ = new QLabel(this);
    recommendation_->setObjectName(QStringLiteral("recommendation"));
    recommendation_->setWordWrap(true);
    recommendation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont emphasised = recommendation_->font();
    emphasised.setBold(true);
    emphasised.setPointSizeF(emphasised.pointSizeF() * 1.15);
    recommendation_->setFont(emphasised);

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
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("chart"));
    plot_->setAccessibleName(QStringLiteral("Courbes des coefficients"));
    plot_->setMinimumSize(420, 260);
    plot_->setLocale(FrenchPlotLocale());
    // Thirteen bands of thousands of steep segments each: stroked as wide pens they would
    // take seconds to draw.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->xAxis->setLabel(QStringLiteral("Longueur de ligne (m)"));
    plot_->yAxis->setLabel(QStringLiteral("Coefficient"));
    plot_->yAxis->setRange(0.0, kFactorAxisTop);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    PlaceLegendBesideTheCurves(*plot_);
    plot_->setMouseTracking(true);  // the readout follows the pointer without a button held
    plot_->installEventFilter(this);

    recommendedLine_ = VerticalLine(*plot_, QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    recommendedLabel_ = new QCPItemText(plot_);
    recommendedLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    recommendedLabel_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    recommendedLabel_->setColor(QColor(160, 70, 0));
    recommendedLabel_->setVisible(false);
    CreateReadout();

    connect(plot_, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { pressedAt_ = event->position().toPoint(); });
    connect(plot_, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() < 4 &&
            plot_->axisRect()->rect().contains(at)) {
            CheckLength(plot_->xAxis->pixelToCoord(at.x()));
        }
    });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { ShowWholeLine(); });
    connect(plot_, &QCustomPlot::mouseMove, this, &CourbesChartTab::ShowReadout);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) { KeepLengthAxisWithinLine(range.lower, range.upper); });

    error_ = ErrorMessageLabel(QStringLiteral("error"));

    chartOrError_ = new QStackedWidget;
    chartOrError_->addWidget(plot_);
    chartOrError_->addWidget(error_);

    check_ = new QLabel;
    check_->setObjectName(QStringLiteral("check"));
    check_->setWordWrap(true);
    check_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* chart = new QWidget;
    auto* layout = new QVBoxLayout(chart);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartOrError_, 1);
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
        item->setLayer(readoutLayer_);
    }
    readout_ = AddReadoutText(*plot_, *readoutLayer_);
    readout_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
}

QWidget* CourbesChartTab::CreateTable() {
    rows_ = new RangeTableModel(this);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("ranges"));
    table_->setAccessibleName(QString::fromUtf8("Plages où toutes les bandes conviennent"));
    table_->setModel(rows_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setMinimumHeight(110);
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (result_.analysis && index.isValid()) {
            const Analysis& analysis = *result_.analysis;
            CheckLength(analysis.lengths[analysis.ranges[std::size_t(index.row())].centre]);
        }
    });

    auto* caption = new QLabel(QString::fromUtf8("Pla&ges où toutes les bandes conviennent"));
    caption->setBuddy(table_);
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(table_, 1);
    return box;
}

QWidget* CourbesChartTab::CreateButtons() {
    saveImage_ = new QPushButton(QString::fromUtf8("Enregistrer l'&image…"));
    saveImage_->setObjectName(QStringLiteral("saveImage"));
    saveImage_->setAccessibleName(QString::fromUtf8("Enregistrer l'image"));
    exportCsv_ = new QPushButton(QString::fromUtf8("E&xporter CSV…"));
    exportCsv_->setObjectName(QStringLiteral("exportCsv"));
    exportCsv_->setAccessibleName(QString::fromUtf8("Exporter CSV"));
    for (QPushButton* button : {saveImage_, exportCsv_}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    connect(saveImage_, &QPushButton::clicked, this, &CourbesChartTab::AskWhereToSaveImage);
    connect(exportCsv_, &QPushButton::clicked, this, &CourbesChartTab::AskWhereToExportCsv);
    auto* buttons = new QWidget;
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(saveImage_);
    layout->addWidget(exportCsv_);
    return buttons;
}

void CourbesChartTab::ShowResult(const CourbesResult& result) {
    result_ = result;
    if (!result_.analysis) {
        ShowError(Utf8(result_.error));
        return;
    }
    chartOrError_->setCurrentWidget(plot_);
    recommendation_->setText(Utf8(result_.recommendation));
    ShowRangeRows(*rows_, *table_, result_.rows);
    saveImage_->setEnabled(true);
    exportCsv_->setEnabled(true);
    DrawAnalysis();
    if (checkedLength_) {
        CheckLength(*checkedLength_);
    } else {
        check_->setText(QString::fromUtf8(
            "Un clic sur le graphique vérifie une ligne déjà coupée à cette longueur."));
    }
}

void CourbesChartTab::ShowError(const QString& message) {
    error_->setText(message);
    chartOrError_->setCurrentWidget(error_);
    recommendation_->clear();
    rows_->SetRows({});
    check_->clear();
    saveImage_->setEnabled(false);
    exportCsv_->setEnabled(false);
}

void CourbesChartTab::DrawAnalysis() {
    const Analysis& analysis = *result_.analysis;
    plot_->clearGraphs();
    columnGraphs_.clear();
    readout_->setVisible(false);
    pointerLine_->setVisible(false);

    for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
        QCPGraph* graph = plot_->addGraph();
        graph->setName(Utf8(ColumnTitle(analysis.columns[column])));
        graph->setPen(QPen(QColor(kColumnColours[column % kColumnColours.size()]), 1.6));
        columnGraphs_.push_back(graph);
    }

    // Over the curves, which at long lines fill the chart.
    shade_ = plot_->addGraph();
    shade_->setName(QString::fromUtf8("Toutes les bandes conviennent"));
    shade_->setLineStyle(QCPGraph::lsStepLeft);
    shade_->setPen(Qt::NoPen);
    shade_->setBrush(QColor(60, 180, 75, 70));

    threshold_ = plot_->addGraph();
    threshold_->setName(QString::fromUtf8("Seuil ") + Utf8(FrenchDecimal(result_.threshold, 2)));
    threshold_->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    const double end = std::max(result_.maxLength, 1.0);
    SetPoints(*threshold_, {{0.0, result_.threshold}, {end, result_.threshold}});

    MarkRecommendation();
    ShowWholeLine();
}

void CourbesChartTab::MarkRecommendation() {
    const Analysis& analysis = *result_.analysis;
    if (!analysis.recommended) {
        recommendedLine_->setVisible(false);
        recommendedLabel_->setVisible(false);
        return;
    }
    const double centre = analysis.lengths[analysis.ranges[*analysis.recommended].centre];
    PlaceVertical(*recommendedLine_, centre);
    recommendedLabel_->position->setCoords(centre, 0.0);
    recommendedLabel_->setText(QString::fromUtf8("Conseillée : ") + Utf8(FrenchDecimal(centre, 1)) +
                               QStringLiteral(" m"));
    recommendedLabel_->setVisible(true);
}

// Beside its line rather than cut by the chart's edge.
void CourbesChartTab::AlignRecommendationLabel() {
    const QRect area = plot_->axisRect()->rect();
    const double x = plot_->xAxis->coordToPixel(recommendedLabel_->position->key());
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

void CourbesChartTab::ShowWholeLine() {
    ShowWholeLineOn(*plot_, result_.maxLength, [this] { DrawSeries(); });
}

// Zoom and drag stay within the line's lengths.
void CourbesChartTab::KeepLengthAxisWithinLine(double lower, double upper) {
    if (const std::optional<QCPRange> within =
            LengthRangeWithinLine(lower, upper, result_.maxLength)) {
        plot_->xAxis->setRange(within->lower, within->upper);  // comes back here, within bounds
        return;
    }
    DrawSeries();
}

// The plot's width rather than its axis rect's, which is laid out only when drawn; in
// device-independent pixels, which at a scale of 2 keeps the drawing within its time.
std::size_t CourbesChartTab::SeriesBuckets() const {
    return static_cast<std::size_t>(std::max(plot_->width(), 200));
}

void CourbesChartTab::DrawSeries() {
    if (!result_.analysis) {
        return;
    }
    const QCPRange range = plot_->xAxis->range();
    // A range of one sample still shows, a pixel either side, at any zoom.
    const double metresPerPixel = range.size() / std::max(plot_->axisRect()->width(), 100);
    SetPoints(*shade_, RangeShade(*result_.analysis, kFactorAxisTop, metresPerPixel));
    AlignRecommendationLabel();
    const std::size_t buckets = SeriesBuckets();
    const bool whole = range.lower <= 0.0 && range.upper >= result_.maxLength &&
                       result_.wholeLineBuckets == buckets;
    // Antialiased lines only where they are few: thousands of steep ones would take long.
    const bool dense = range.size() * 10.0 > static_cast<double>(buckets);
    for (std::size_t column = 0; column < columnGraphs_.size(); ++column) {
        SetPoints(*columnGraphs_[column], whole ? result_.wholeLine[column]
                                                : ReduceSeries(*result_.analysis, column,
                                                               range.lower, range.upper, buckets));
        QCPGraph& graph = *columnGraphs_[column];
        graph.setAntialiased(!dense);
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
    const std::size_t sample = NearestSample(analysis, plot_->xAxis->pixelToCoord(at.x()));
    const double length = analysis.lengths[sample];
    PlaceVertical(*pointerLine_, length);
    const bool onTheLeft = at.x() < plot_->axisRect()->center().x();
    readout_->setPositionAlignment((onTheLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    readout_->position->setCoords(length, 0.03);
    readout_->setPadding(QMargins(6, 4, 6, 4));
    readout_->setText(Utf8(ReadoutText(analysis, sample)));
    readout_->setVisible(true);
    readoutLayer_->replot();
}

void CourbesChartTab::HideReadout() {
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
        DrawSeries();
    }
    return QWidget::eventFilter(watched, event);
}

void CourbesChartTab::CheckLength(double length) {
    if (!result_.analysis) {
        return;
    }
    const Analysis& analysis = *result_.analysis;
    const std::size_t sample = NearestSample(analysis, length);
    checkedLength_ = length;
    check_->setText(Utf8(CheckLineText(analysis, sample, result_.threshold)));
    PlaceVertical(*checkedLine_, analysis.lengths[sample]);
    readoutLayer_->replot();
}

bool CourbesChartTab::SaveImage(const QString& path) {
    return SavePlotImage(*plot_, path, QStringLiteral("Courbes et plages"), errorReporter_);
}

bool CourbesChartTab::ExportCsv(const QString& path) {
    if (!result_.analysis) {
        return false;
    }
    return ExportCsvText(this, errorReporter_, path,
                         [this] { return AnalysisCsv(*result_.analysis); });
}

void CourbesChartTab::AskWhereToSaveImage() {
    AskWhereToSavePlotImage(*plot_, QStringLiteral("Courbes et plages"),
                            QStringLiteral("courbes.png"), errorReporter_);
}

void CourbesChartTab::AskWhereToExportCsv() {
    const QString path = AskWhereToSave(this, errorReporter_, QStringLiteral("Exporter CSV"),
                                        QStringLiteral("courbes.csv"), CsvFormats());
    if (!path.isEmpty()) {
        ExportCsv(path);
    }
}

}  // namespace levy::window
