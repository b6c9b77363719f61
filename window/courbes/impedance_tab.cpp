// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/impedance_tab.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "formats/full_model_csv.h"
#include "formats/measured_model_json.h"
#include "window/courbes/column_colours.h"
#include "window/courbes/impedance_calculation.h"
#include "window/courbes/impedance_fields.h"
#include "window/courbes/impedance_points.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/readout.h"
#include "window/courbes/saved_options.h"
#include "window/courbes/smith_chart.h"
#include "window/courbes/tuner_regions.h"

namespace levy::window {
namespace {

// The pause restarts at each typed change, so a calculation begins 300 ms after the last keystroke
// rather than once per digit. Changes that don't come from typing skip it.
constexpr int kTypingPauseMs = 300;
// The range table's "Plus juste".
constexpr int kWeakestColumn = 4;

const QString kTitle = QStringLiteral("Impédance au coupleur");

// Written by SavedFields as "ros" or "impedance" and read back in Build, where a value other than
// "ros", or none at all, selects |Z|.
const QString kQuantityKey = QStringLiteral("courbes/axe_coupleur");

// The palette wraps round: with n colours, column n takes the first again. A band's centre and
// edges carry the same column, so they share a colour and are told apart by StyleOf and the pen's
// width.
QColor ColourOf(std::size_t column) {
    return QColor(kColumnColours[column % kColumnColours.size()]);
}

// A whole band's edges drawn as its centre is, dashed below and dotted above.
Qt::PenStyle StyleOf(present::FrequencyRole role) {
    switch (role) {
        case present::FrequencyRole::LowerEdge:
            return Qt::DashLine;
        case present::FrequencyRole::UpperEdge:
            return Qt::DotLine;
        default:
            return Qt::SolidLine;
    }
}

// On the line's chart, whichever axis rect the plot takes for its first.
QCPItemStraightLine* VerticalLine(QCustomPlot& plot, QCPAxisRect& rect, const QPen& pen) {
    // The plot owns the item, so the pointer returned is never deleted here. The line stays hidden
    // until PlaceVerticalAt gives it a length.
    auto* line = new QCPItemStraightLine(&plot);
    for (QCPItemPosition* point : {line->point1, line->point2}) {
        point->setAxes(rect.axis(QCPAxis::atBottom), rect.axis(QCPAxis::atLeft));
    }
    // A straight line item runs on without end in both directions. Unclipped, it would be drawn
    // across the legend below and everything else in the plot.
    line->setClipAxisRect(&rect);
    line->setPen(pen);
    line->setVisible(false);
    return line;
}

// Two points of equal length and different heights make the line vertical. The heights serve only
// to set its direction, and both are above zero because the axis is logarithmic. The caller
// replots.
void PlaceVerticalAt(QCPItemStraightLine& line, double length) {
    line.point1->setCoords(length, 1.0);
    line.point2->setCoords(length, 10.0);
    line.setVisible(true);
}

}  // namespace

CourbesImpedanceTab::CourbesImpedanceTab(ErrorReporter& errorReporter, QWidget* parent)
    : CourbesResultTab(errorReporter,
                       {kTitle, QStringLiteral("impedance-coupleur.png"),
                        QStringLiteral("impedance-coupleur.csv")},
                       parent) {
    setObjectName(QStringLiteral("impedanceTab"));
    // Nothing has been calculated yet, so the first showEvent must do it even if Follow was called
    // while the tab was hidden.
    behind_ = true;
}

// Its options are saved by the window, with the window's own (SavedFields).
CourbesImpedanceTab::~CourbesImpedanceTab() = default;

// Until the tab is first shown, the options of no field.
const present::ImpedanceOptions& CourbesImpedanceTab::Options() const {
    // Static because a reference is returned: a local would be gone before the caller read it.
    static const present::ImpedanceOptions kUnread;
    return fields_ == nullptr ? kUnread : fields_->Options();
}

// Nothing until the tab is first shown: the file keeps what it held.
SavedValues CourbesImpedanceTab::SavedFields() const {
    if (!built_) {
        return {};
    }
    SavedValues values = fields_->SavedFields();
    // Index 1 is the SWR, the same test as in DrawTunerRange and DrawSeries.
    values.emplace_back(kQuantityKey, quantity_->currentIndex() == 1 ? QStringLiteral("ros")
                                                                     : QStringLiteral("impedance"));
    return values;
}

bool CourbesImpedanceTab::UsesMeasurement() const {
    return fields_ != nullptr && fields_->UsesMeasurement();
}

// Needs the fields, which Build makes when the tab is first shown; UsesMeasurement, by contrast,
// answers false before then.
void CourbesImpedanceTab::UseMeasurementFile(const QString& path) {
    fields_->UseMeasurementFile(path);
}

void CourbesImpedanceTab::ReadMeasurementFile() {
    fields_->ReadMeasurementFile();
}

unsigned CourbesImpedanceTab::AntennaStages() const {
    return calculation_ == nullptr ? 0 : calculation_->AntennaStages();
}

// Made when first shown, rather than with the window: its charts, its tables and its fields,
// and the saved options they read, wait until the user asks for the full model.
void CourbesImpedanceTab::Build() {
    built_ = true;
    calculation_ = new ImpedanceCalculation(this);
    connect(calculation_, &ImpedanceCalculation::resultReady, this,
            &CourbesImpedanceTab::ShowResult);
    regions_ = new TunerRegions(this);
    connect(regions_, &TunerRegions::made, this, &CourbesImpedanceTab::RegionMade);
    // An empty text blanks the label beside the buttons, but the waiting page has nothing else to
    // show and goes back to its general message.
    connect(calculation_, &ImpedanceCalculation::progressChanged, this,
            [this](const QString& text) {
                progress_->setText(text);
                waiting_->setText(text.isEmpty() ? QString::fromUtf8("Calcul en cours…") : text);
            });
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    connect(typingPause_, &QTimer::timeout, this, &CourbesImpedanceTab::Recalculate);
    // Started with a delay of zero, this timer fires once control returns to the event loop, so
    // several changes made in one go end in a single recalculation.
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    connect(redraw_, &QTimer::timeout, this, [this] {
        if (!typingPause_->isActive()) {
            Recalculate();  // otherwise the antenna's pause recalculates with this change too
        }
    });

    CreateRecommendation(QStringLiteral("impedanceRecommendation"));
    progress_ = new QLabel;
    progress_->setObjectName(QStringLiteral("impedanceProgress"));
    progress_->setStyleSheet(QStringLiteral("color: #505050;"));
    // Of the room it is given whatever it says, or its coming and going would lay the charts
    // out again.
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    progress_->setFixedHeight(progress_->fontMetrics().height());
    progress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note_ = new QLabel(QString::fromUtf8(
        "L'écart du coefficient du fil ne s'applique pas ici : le modèle complet prend le fil "
        "tel qu'il est."));
    note_->setObjectName(QStringLiteral("impedanceNote"));
    note_->setWordWrap(true);
    note_->setVisible(false);

    fields_ = new ImpedanceFields;
    // This completes the early return in Recalculate, which leaves the old result in place while
    // the file is being read. No option has changed, so optionsChanged is not emitted.
    connect(fields_, &ImpedanceFields::measurementRead, this, [this] { redraw_->start(0); });
    // The window hears of the change at once, even when the calculation waits for the typing to
    // end.
    connect(fields_, &ImpedanceFields::changed, this, [this](bool waitForTyping) {
        emit optionsChanged();
        if (waitForTyping) {
            typingPause_->start(kTypingPauseMs);
        } else {
            redraw_->start(0);
        }
    });

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    // The order of creation matters: CreateTables and the later drawing use the plot made here,
    // and CreateButtons places progress_, made above, and makes quantity_, which is set at the end
    // of Build.
    splitter->addWidget(CreatePlot());
    splitter->addWidget(CreateTables());
    // When the tab grows, the charts take about three parts of the added height and the tables
    // one.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    // In a window too small for the charts to be read, the tab scrolls rather than crushes
    // them.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(fields_);
    layout->addWidget(recommendation_);
    layout->addWidget(note_);
    layout->addWidget(splitter, 1);
    layout->addWidget(CreateButtons());
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Selected before the signal is connected, so that restoring the saved choice neither reports
    // a changed option nor draws anything.
    quantity_->setCurrentIndex(
        ProgramSettings().value(kQuantityKey).toString() == QStringLiteral("ros") ? 1 : 0);
    // Nothing is calculated again: the result holds both the |Z| and the SWR series. The band and
    // the vertical range change first, then the curves; the Smith chart is the same for both.
    connect(quantity_, &QComboBox::currentIndexChanged, this, [this] {
        emit optionsChanged();
        if (result_.analysis) {
            DrawTunerRange();
            DrawSeries();
            plot_->replot();
        }
    });
}

QWidget* CourbesImpedanceTab::CreatePlot() {
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("impedanceChart"));
    plot_->setAccessibleName(QString::fromUtf8("Impédance au coupleur et abaque de Smith"));
    plot_->setMinimumSize(520, 160);
    plot_->setLocale(FrenchPlotLocale());
    // Lines are drawn by a quicker method with rougher joins, which counts with many curves of
    // many points.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    // Legend entries are chosen by hand in DrawResult and DrawTunerRange; added automatically,
    // both edges of each band would be listed as well.
    plot_->setAutoAddPlottableToLegend(false);
    // The tuner's band goes on "beneath", over the grid but under the curves, which are on "main".
    // The green shade goes over the curves, and its colours are translucent so that they still
    // show through.
    plot_->addLayer(QStringLiteral("beneath"), plot_->layer(QStringLiteral("grid")),
                    QCustomPlot::limAbove);
    plot_->addLayer(QStringLiteral("shade"), plot_->layer(QStringLiteral("main")),
                    QCustomPlot::limAbove);
    plot_->setToolTip(QString::fromUtf8(
        "Bande bleue : en dehors, le coupleur ne peut pas accorder ; dedans, R et X décident "
        "(voir l'abaque). Vert : les longueurs où le coupleur accorde toutes les fréquences."));

    // Kept now, while it is the plot's only axis rect, so that later code can name the line's
    // chart whatever else is added beside it.
    lineRect_ = plot_->axisRect();
    plot_->xAxis->setLabel(QStringLiteral("Longueur de ligne (m)"));
    plot_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    // The logarithmic scale alone would keep evenly spaced ticks; this ticker puts them on powers
    // of ten.
    plot_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    plot_->yAxis->setNumberFormat(QStringLiteral("gb"));
    // Up to six digits a label is written out, as for 100000; a million becomes a power of ten.
    plot_->yAxis->setNumberPrecision(6);
    plot_->yAxis2->setRange(0.0, 1.0);  // the shade's, hidden
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    lineRect_->setRangeDrag(Qt::Horizontal);
    lineRect_->setRangeZoom(Qt::Horizontal);
    // With no vertical axis given, dragging and zooming move along the line only. The vertical
    // range belongs to DrawTunerRange, and the shade's axis must stay at 0 to 1.
    lineRect_->setRangeDragAxes(plot_->xAxis, nullptr);
    lineRect_->setRangeZoomAxes(plot_->xAxis, nullptr);

    // Below the curves: beside them it would take the room of the Smith chart.
    PlaceLegendBelow(*plot_, *lineRect_);
    smith_ = new SmithChart(*plot_, 0, 1);

    // On yAxis2, fixed from 0 to 1, a height of 1 fills the chart from bottom to top whatever the
    // logarithmic axis on the left shows.
    shade_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    shade_->setLayer(QStringLiteral("shade"));
    shade_->setName(QString::fromUtf8("Toutes accordées"));
    // Each value holds until the next point, so a range of lengths ends in an upright edge rather
    // than a slope.
    shade_->setLineStyle(QCPGraph::lsStepLeft);
    shade_->setPen(Qt::NoPen);
    shade_->setBrush(QColor(60, 180, 75, 70));
    shade_->addToLegend();
    // Without a pen it leaves no mark on the chart. DrawResult gives it a name that tells how many
    // columns were calculated and how to read each one.
    summary_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    summary_->setPen(Qt::NoPen);
    uncertainShade_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    uncertainShade_->setLayer(QStringLiteral("shade"));
    uncertainShade_->setName(QString::fromUtf8("Incertaines (écart de la mesure)"));
    uncertainShade_->setLineStyle(QCPGraph::lsStepLeft);
    uncertainShade_->setPen(Qt::NoPen);
    // The same green as the shade above with a lower opacity, 40 against 70, so that uncertain
    // lengths look paler than certain ones.
    uncertainShade_->setBrush(QColor(60, 180, 75, 40));
    rangeLow_ = plot_->addGraph();
    rangeHigh_ = plot_->addGraph();
    for (QCPGraph* edge : {rangeLow_, rangeHigh_}) {
        edge->setLayer(QStringLiteral("beneath"));
        edge->setPen(QPen(QColor(70, 110, 200), 1.0, Qt::DashLine));
    }
    // The fill runs between the two edges instead of down to the axis. DrawTunerRange shows or
    // hides both together.
    rangeHigh_->setChannelFillGraph(rangeLow_);
    rangeHigh_->setBrush(QColor(70, 110, 200, 28));

    recommendedLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    recommendedLabel_ = new QCPItemText(plot_);
    recommendedLabel_->setClipAxisRect(lineRect_);
    // The label follows its length along the axis but stands at a share of the chart's height, so
    // changing the vertical range or its quantity doesn't move it up or down. The vertical type is
    // set after the axes.
    recommendedLabel_->position->setAxes(plot_->xAxis, plot_->yAxis);
    recommendedLabel_->position->setAxisRect(lineRect_);
    recommendedLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    recommendedLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    recommendedLabel_->setColor(QColor(160, 70, 0));
    recommendedLabel_->setBrush(QBrush(QColor(255, 255, 255, 200)));
    recommendedLabel_->setPadding(QMargins(4, 0, 4, 0));
    recommendedLabel_->setVisible(false);
    CreateReadout();

    // ShowReadout follows the pointer as it hovers, so moves must be reported with no button held.
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    CreatePlotOrError(plot_, QStringLiteral("impedanceError"));
    FollowClicks(*lineRect_);
    connect(plot_, &QCustomPlot::mouseMove, this, &CourbesImpedanceTab::ShowReadout);
    // This signal comes once the plot is laid out and before it is drawn, so the Smith chart is
    // made square from its new size in the same replot.
    connect(plot_, &QCustomPlot::afterLayout, this, [this] { smith_->FitSquare(); });
    connect(plot_, &QCustomPlot::afterLayout, this, &CourbesImpedanceTab::FitMagnitudeTitle);

    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Until the first result, the progress in place of a chart of no line at all.
    waiting_ = new QLabel(QString::fromUtf8("Calcul en cours…"));
    waiting_->setObjectName(QStringLiteral("impedanceWaiting"));
    waiting_->setAlignment(Qt::AlignCenter);
    waiting_->setStyleSheet(QStringLiteral("color: #505050;"));
    plotOrError_->addWidget(waiting_);
    plotOrError_->setCurrentWidget(waiting_);
    // The stack is what goes in the splitter, not the plot: the chart, the error and the waiting
    // message take turns in the same place.
    return plotOrError_;
}

// The pointer's line and each frequency's point on the Smith chart live on a layer of
// their own, so that moving the pointer redraws them alone and never the curves.
void CourbesImpedanceTab::CreateReadout() {
    readoutLayer_ = AddReadoutLayer(*plot_);
    checkedLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(0, 0, 160), 2));
    pointerLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    // New items start on the plot's current layer, with the curves, so both are moved. The
    // recommended line stays there, since it changes with the result and not with the pointer.
    for (QCPAbstractItem* item :
         std::initializer_list<QCPAbstractItem*>{checkedLine_, pointerLine_}) {
        item->setLayer(readoutLayer_);
    }
}

QWidget* CourbesImpedanceTab::CreateTables() {
    CreateCheck(QStringLiteral("impedanceCheck"));
    CreateRangeTable(QStringLiteral("impedanceRanges"),
                     QString::fromUtf8("Plages où le coupleur accorde toutes les fréquences"));
    rangeRows_->SetHeaders({QString(), QString(), QString(), QString::fromUtf8("± (m)"),
                            QString::fromUtf8("Plus juste"), QString::fromUtf8("Marge")});
    // Rows follow the font: with one 15 pixels high, each takes 21.
    ranges_->verticalHeader()->setDefaultSectionSize(ranges_->fontMetrics().height() + 6);
    // A whole band's name, "28000-29700 kHz", is never cut to "28000…".
    ranges_->horizontalHeader()->setSectionResizeMode(kWeakestColumn,
                                                      QHeaderView::ResizeToContents);
    ranges_->setToolTip(QString::fromUtf8(
        "Plus juste : la fréquence que le coupleur accorde avec le moins de marge au centre de "
        "la plage ; la marge dit de combien elle est à l'intérieur de ses limites (1 : sur une "
        "limite). D'une mesure, un centre suivi de « ? » est incertain : une erreur de mesure "
        "dans l'écart donné peut le faire refuser."));
    auto* caption =
        new QLabel(QString::fromUtf8("Pla&ges où le coupleur accorde toutes les fréquences"));
    // The ampersand in the caption makes Alt+G move the focus to the table.
    caption->setBuddy(ranges_);

    // The tab holds this object, while its caption and table become children of the box once they
    // are laid out below.
    points_ = std::make_unique<ImpedancePoints>(this);

    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check_);
    auto* tables = new QGridLayout;
    tables->addWidget(caption, 0, 0);
    tables->addWidget(ranges_, 1, 0);
    tables->addWidget(points_->Caption(), 0, 1);
    tables->addWidget(points_->Table(), 1, 1);
    tables->setColumnStretch(0, 1);
    tables->setColumnStretch(1, 1);
    layout->addLayout(tables, 1);
    // The splitter doesn't let its parts collapse, so this is the least height the user can drag
    // the tables down to.
    box->setMinimumHeight(90);
    return box;
}

QWidget* CourbesImpedanceTab::CreateButtons() {
    auto* buttons = new QWidget;
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    quantity_ = new QComboBox;
    quantity_->setObjectName(QStringLiteral("impedanceQuantity"));
    quantity_->setAccessibleName(QStringLiteral("Axe vertical"));
    auto* quantityLabel = new QLabel(QStringLiteral("Axe &vertical"));
    quantityLabel->setBuddy(quantity_);
    layout->addWidget(quantityLabel);
    layout->addWidget(quantity_);
    // The order is relied on elsewhere: index 0 is |Z| and index 1 the SWR. Another quantity would
    // have to come after these two.
    quantity_->addItems(
        {QString::fromUtf8("|Z| au coupleur (Ω)"), QString::fromUtf8("ROS (50 Ω)")});
    // The label takes the width left over, which keeps the save buttons at the right end of the
    // row.
    layout->addWidget(progress_, 1);
    layout->addSpacing(8);
    CreateSaveButtons(QStringLiteral("saveImpedanceImage"),
                      QString::fromUtf8("Enregistrer l'image de l'impédance"),
                      QStringLiteral("exportImpedanceCsv"),
                      QString::fromUtf8("Exporter CSV de l'impédance"));
    for (QPushButton* button : {saveImage_, exportCsv_}) {
        layout->addWidget(button);
    }
    return buttons;
}

// The latest inputs are kept even while the tab is hidden, but not calculated. However many
// changes come meanwhile, showEvent then calculates once, with the last of them.
void CourbesImpedanceTab::Follow(const present::MainInputs& inputs,
                                 const present::CourbesOptions& options) {
    inputs_ = inputs;
    courbesOptions_ = options;
    if (!built_ || !isVisible()) {
        behind_ = true;
        return;
    }
    Recalculate();
}

void CourbesImpedanceTab::StopCalculating() {
    if (!built_) {
        return;
    }
    typingPause_->stop();
    redraw_->stop();
    calculation_->Stop();
    // What was stopped is still owed: the next showEvent starts it again.
    behind_ = true;
}

// The widgets are made before the base class handles the event, and the calculation comes after
// both because it measures the plot and reads the fields.
void CourbesImpedanceTab::showEvent(QShowEvent* event) {
    if (!built_) {
        Build();
    }
    QWidget::showEvent(event);
    if (behind_) {
        Recalculate();
    }
}

// True from a change until its drawing, the waits included: the typing pause, the pending redraw,
// the file being read, the calculation, and the region a finished result waits for. A hidden tab
// answers false, even when it is behind.
bool CourbesImpedanceTab::IsCalculating() const {
    if (!built_ || !isVisible() || !inputs_) {
        return false;
    }
    return behind_ || typingPause_->isActive() || redraw_->isActive() || calculation_->IsBusy() ||
           waitingForRegion_ || regions_->IsMaking() || fields_->IsReading();
}

void CourbesImpedanceTab::Recalculate() {
    // Without inputs, behind_ is left as it is, so a tab shown too early still calculates when it
    // is next shown.
    if (!inputs_) {
        return;
    }
    behind_ = false;
    // Either timer may still be pending when Follow or showEvent leads here; left running, it
    // would calculate the same thing a second time.
    typingPause_->stop();
    redraw_->stop();
    note_->setVisible(courbesOptions_.uncertainty.wire != 0.0);
    // Once there is a result, its chart stays in view while the next is calculated. Before the
    // first, or after an error, the waiting page is shown.
    if (!result_.analysis) {
        plotOrError_->setCurrentWidget(waiting_);
    }
    // The plot is measured now so that the series come back already reduced to its width. If it
    // has been resized since, DrawSeries finds another count of buckets and reduces them again.
    const present::ImpedanceResolution resolution{SmithPixels(), SeriesBuckets()};
    const present::ImpedanceOptions& options = fields_->Options();
    if (fields_->UsesMeasurement() && fields_->IsReading()) {
        return;  // what is shown stays until the file is read, which recalculates
    }
    if (!fields_->UsesMeasurement()) {
        calculation_->Calculate(present::ImpedanceRequest(*inputs_, courbesOptions_, options),
                                resolution);
    } else if (!fields_->Loaded().measurement) {
        present::ImpedanceRequestOrError unread;
        unread.error = fields_->Loaded().error;
        calculation_->Calculate(unread, resolution);
    } else {
        calculation_->Calculate(present::ImpedanceRequest(*inputs_, courbesOptions_, options),
                                resolution, fields_->MeasuredSourceNow());
    }
}

// A network's result is drawn once its region is made, off the window's thread, so that it
// shows whole at once; a newer result overtakes it.
void CourbesImpedanceTab::ShowResult(const present::ImpedanceResult& result) {
    // The regions turn to the new analysis before one is asked for. A result still waiting for its
    // region is dropped, or it could be shown after this newer one.
    regions_->Follow(result.analysis);
    waitingForRegion_.reset();
    if (result.analysis && result.analysis->network.IsNetwork() &&
        !result.analysis->frequencies.empty()) {
        // The frequency wanted may come from an earlier result with more of them: 7 becomes 4 when
        // there are now five. The test for an empty list just above keeps the subtraction from
        // wrapping round.
        regionWanted_ = std::min(regionWanted_, result.analysis->frequencies.size() - 1);
        // Stored before the region is asked for, so that RegionMade finds it however soon the
        // answer comes.
        waitingForRegion_ = result;
        regions_->Ask(regionWanted_);
        return;
    }
    ShowWholeResult(result);
}

void CourbesImpedanceTab::RegionMade(std::size_t frequency) {
    if (frequency != regionWanted_) {
        return;  // made on the way; kept for when the pointer comes back
    }
    if (waitingForRegion_) {
        // Taken out before it is shown: resultShown is emitted on the way, and a listener that
        // calls IsCalculating must not be told that a region is still awaited.
        const present::ImpedanceResult result = std::move(*waitingForRegion_);
        waitingForRegion_.reset();
        ShowWholeResult(result);
    } else if (result_.analysis && frequency != regionShown_) {
        DrawTunerRegion();
        plot_->replot();
    }
}

void CourbesImpedanceTab::ShowWholeResult(const present::ImpedanceResult& result) {
    // Kept first, because the drawing methods read result_ and take no argument for it. On an
    // error it replaces the former analysis too, so export and checks stop answering from old
    // data.
    result_ = result;
    if (!result_.analysis) {
        ShowError(Utf8(result_.error));
        emit resultShown();
        return;
    }
    // A network's weakest frequency is the one that loses most.
    const bool network = result_.analysis->network.IsNetwork();
    // Set again for each result, since the tuner may have changed between a network and a box, and
    // the last two columns don't mean the same for both.
    rangeRows_->SetHeaders({QString(), QString(), QString(), QString::fromUtf8("± (m)"),
                            QString::fromUtf8(network ? "Pire" : "Plus juste"),
                            QString::fromUtf8(network ? "Pertes (dB)" : "Marge")});
    ShowResultTexts(result_.recommendation, result_.rows);
    // Drawing comes before the check: it hides the pointer's line, and LengthChecked fills the
    // points table only while that line is hidden. The columns are fitted last, once their
    // contents are known.
    DrawResult();
    CheckAgainOrInvite();
    points_->FitColumns();
    emit resultShown();
}

void CourbesImpedanceTab::ClearReadout() {
    points_->Clear();
}

void CourbesImpedanceTab::RestReadout() {
    ShowRestingPoint();
}

void CourbesImpedanceTab::DrawResult() {
    const FullModelAnalysis& analysis = *result_.analysis;
    // Removing a graph deletes it, so graphs_ and legendCurves_ must be emptied before anything
    // reads them again.
    for (QCPGraph* graph : graphs_) {
        plot_->removeGraph(graph);
    }
    smith_->ClearFrequencies();
    graphs_.clear();
    // This takes out the shades' entries as well; they are put back after the loop, and the tuner
    // band's by DrawTunerRange.
    plot_->legend->clearItems();

    legendCurves_.clear();
    // Columns are counted, not frequencies: a band drawn as a centre and two edges counts once.
    summary_->setName(QString::number(result_.request->columns.size()) +
                      QString::fromUtf8(" fréquences : survolez le graphique pour lire chacune"));
    // The index f is shared by the analysis's frequencies, the roles, the titles, the Smith traces
    // and graphs_, so the order here must not change. The column is a separate index, used for the
    // colour and the request.
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const std::size_t column = analysis.frequencies[f].column;
        const present::FrequencyRole role = result_.roles[f];
        QPen pen(ColourOf(column),
                 role == present::FrequencyRole::Single || role == present::FrequencyRole::Centre
                     ? 1.6
                     : 1.2);
        pen.setStyle(StyleOf(role));
        // The graph has no points yet: DrawSeries fills it for the lengths in view.
        QCPGraph* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        graph->setPen(pen);
        // A centre stands for its whole band and takes the column's title; an edge keeps its own
        // frequency's. Only the former go in legendCurves_, one line for a band instead of three.
        graph->setName(
            Utf8(role == present::FrequencyRole::Single || role == present::FrequencyRole::Centre
                     ? present::ColumnTitle(result_.request->columns[column])
                     : result_.titles[f]));
        if (role == present::FrequencyRole::Single || role == present::FrequencyRole::Centre) {
            legendCurves_.push_back(graph);
        }
        graphs_.push_back(graph);

        smith_->AddFrequency(
            ColourOf(column),
            role == present::FrequencyRole::Single || role == present::FrequencyRole::Centre,
            Utf8(result_.titles[f]), result_.drawing->smithTraces[f], readoutLayer_);
    }
    shade_->addToLegend();
    if (result_.measured) {
        uncertainShade_->addToLegend();
    }
    uncertainShade_->setVisible(result_.measured);
    smith_->ShowMeasuredPoints(result_.measured, result_.measuredPoints);
    // The band's legend entry is added or removed here, ahead of FitLegend, which then works with
    // the final entries.
    DrawTunerRange();
    FitLegend();
    DrawTunerRegion();

    MarkRecommended(RecommendedLength(analysis));
    // The pointer's length belonged to the previous result.
    pointerLine_->setVisible(false);
    ShowWholeLine();
}

// The network's region at the frequency last asked for, made by then; the box's at once.
void CourbesImpedanceTab::DrawTunerRegion() {
    const FullModelAnalysis& analysis = *result_.analysis;
    // A network without frequencies has no region to ask for and falls back to the box's limits.
    if (!analysis.network.IsNetwork() || analysis.frequencies.empty()) {
        smith_->ShowBoxRegion(analysis.limits);
        return;
    }
    // If the region isn't made yet, the chart keeps what it had and regionShown_ is unchanged, so
    // RegionMade will draw it when it arrives.
    if (const std::vector<double>* cells = regions_->Cells(regionWanted_)) {
        smith_->ShowNetworkRegion(Utf8(result_.titles[regionWanted_]), *cells,
                                  present::NetworkRegionSize(analysis.network));
        regionShown_ = regionWanted_;
    }
}

// |Z| outside the band from R min to √(R max² + X max²) is beyond the tuner whatever the
// phase; inside it, R and X decide, as the Smith chart shows. In SWR, the limit if given.
void CourbesImpedanceTab::DrawTunerRange() {
    const TunerLimits& limits = result_.analysis->limits;
    const bool swr = quantity_->currentIndex() == 1;
    // At least one metre, so that the band's edges still have a length when the line's is zero.
    const double end = std::max(result_.maxLength, 1.0);
    const auto across = [end](QCPGraph& graph, double value) {
        SetPoints(graph, {{0.0, value}, {end, value}});
    };
    // Taken out first because two cases below draw no band: a network, and an SWR without a limit.
    rangeHigh_->removeFromLegend();
    double bottom = 0.0;
    double top = 0.0;
    if (swr) {
        plot_->yAxis->setLabel(QStringLiteral("ROS (50 Ω)"));
        const bool limited = limits.swrMax.has_value();
        rangeLow_->setVisible(limited);
        rangeHigh_->setVisible(limited);
        if (limited) {
            // An SWR is never below 1, so the band starts there, as does the axis.
            across(*rangeLow_, 1.0);
            across(*rangeHigh_, *limits.swrMax);
            rangeHigh_->setName(QString::fromUtf8("Coupleur : ROS ≤ ") +
                                Utf8(present::ShortNumber(*limits.swrMax)));
            rangeHigh_->addToLegend();
        }
        bottom = 1.0;
        // The axis reaches at least 10, then a further 30% for room: a highest SWR of 4 with a
        // limit of 3 gives 13, and one of 40 gives 52.
        top = std::max({double(result_.drawing->swrSpan[1]), limits.swrMax.value_or(1.0), 10.0});
        top = std::min(top * 1.3, 1e5);
    } else if (result_.analysis->network.IsNetwork()) {
        // What a network matches depends on the phase as much as on |Z|: the Smith chart shows it.
        plot_->yAxis->setLabel(MagnitudeAxisTitle());
        rangeLow_->setVisible(false);
        rangeHigh_->setVisible(false);
        // Values from 30 to 900 Ω give an axis from 20 to 1350. The top is held to at least ten
        // times the bottom, so a flat curve still has a full decade around it.
        bottom = std::clamp(double(result_.drawing->magnitudeSpan[0]) / 1.5, 0.1, 1e5);
        top = std::clamp(double(result_.drawing->magnitudeSpan[1]) * 1.5, bottom * 10.0, 1e7);
    } else {
        plot_->yAxis->setLabel(MagnitudeAxisTitle());
        // The largest |Z| the limits allow, with R and X both at their highest: 300 and 400 Ω give
        // 500.
        const double highest = std::hypot(limits.rMax, limits.xMax);
        rangeLow_->setVisible(true);
        rangeHigh_->setVisible(true);
        // Zero has no place on a logarithmic axis, so a lower limit of 0 is drawn at 0.001, under
        // the bottom of the range set below.
        across(*rangeLow_, std::max(limits.rMin, 1e-3));
        across(*rangeHigh_, highest);
        rangeHigh_->setName(QString::fromUtf8("Coupleur : |Z| ") +
                            Utf8(present::ShortNumber(limits.rMin)) + QString::fromUtf8(" à ") +
                            Utf8(present::ShortNumber(std::round(highest))) +
                            QString::fromUtf8(" Ω"));
        rangeHigh_->addToLegend();
        // Both the curves and the band must fit. With a lower limit of 0 counted as 1 and a lowest
        // |Z| of 15, the bottom is 0.67; a highest |Z| of 900 against a band up to 500 puts the
        // top at 1350.
        bottom =
            std::min(double(result_.drawing->magnitudeSpan[0]), std::max(limits.rMin, 1.0)) / 1.5;
        top = std::max(double(result_.drawing->magnitudeSpan[1]), highest) * 1.5;
        // The bottom is bounded first because the top's own lower bound is ten times it: at most a
        // million, still under the ten million allowed.
        bottom = std::clamp(bottom, 0.1, 1e5);
        top = std::clamp(top, bottom * 10.0, 1e7);
    }
    plot_->yAxis->setRange(bottom, top);
}

void CourbesImpedanceTab::DrawSeries() {
    if (!result_.analysis) {
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    const QCPRange range = plot_->xAxis->range();
    const std::size_t buckets = SeriesBuckets();
    // Before the first layout the chart may have no width yet, so at least 100 pixels are assumed.
    // A view of 60 m over 600 pixels gives 0.1 m.
    const double metresPerPixel = range.size() / std::max(lineRect_->width(), 100);
    // From a measurement, the lengths whose verdict its uncertainty may change are lighter.
    const std::vector<MatchRun> suiting =
        result_.measured ? result_.certainRuns : analysis.SampleRuns();
    SetPoints(*shade_, present::RunShade(analysis.lengths, suiting, 1.0, metresPerPixel));
    SetPoints(*uncertainShade_,
              present::RunShade(analysis.lengths, result_.uncertainRuns, 1.0, metresPerPixel));
    const bool swr = quantity_->currentIndex() == 1;
    const present::ImpedanceDrawing& drawing = *result_.drawing;
    // The series reduced with the result serve as they are when the view covers the whole line and
    // the plot gives the same count of buckets. Zoomed in, say to 20–30 m, the part in view is
    // reduced afresh from the full series.
    const bool whole = range.lower <= 0.0 && range.upper >= result_.maxLength &&
                       drawing.wholeLineBuckets == buckets;
    // A dense curve is a zigzag of a pixel's steps: antialiased or dashed, it would take the
    // window too long to draw, and look no different. A band's edges, dashed or dotted, are
    // never antialiased: with thirteen bands they would double the time of every redraw.
    const bool dense = range.size() * 10.0 > static_cast<double>(buckets);
    for (std::size_t f = 0; f < graphs_.size(); ++f) {
        if (whole) {
            SetPoints(*graphs_[f], swr ? drawing.wholeSwrs[f] : drawing.wholeMagnitudes[f]);
        } else {
            SetPoints(*graphs_[f], present::ReduceDrawnSeries(
                                       analysis, swr ? drawing.swrs[f] : drawing.magnitudes[f],
                                       range.lower, range.upper, buckets));
        }
        QCPGraph& graph = *graphs_[f];
        const present::FrequencyRole role = result_.roles[f];
        graph.setAntialiased(!dense && (role == present::FrequencyRole::Single ||
                                        role == present::FrequencyRole::Centre));
        // The style is set at each drawing because zooming can make a dense curve sparse again;
        // the colour and width given in DrawResult are kept.
        QPen pen = graph.pen();
        pen.setStyle(dense ? Qt::SolidLine : StyleOf(result_.roles[f]));
        graph.setPen(pen);
    }
    // Beside its line rather than cut by the chart's edge.
    if (recommendedLabel_->visible()) {
        // Worked out again at each drawing, since zooming moves the line. With the line at pixel
        // 700 and a text 90 wide, the label would reach 802; if the chart ends at 780, it goes to
        // the left of the line.
        const double x = plot_->xAxis->coordToPixel(recommendedLabel_->position->key());
        const double room =
            QFontMetrics(recommendedLabel_->font()).horizontalAdvance(recommendedLabel_->text()) +
            12.0;
        const bool right = x + room > lineRect_->rect().right();
        recommendedLabel_->setPositionAlignment((right ? Qt::AlignRight : Qt::AlignLeft) |
                                                Qt::AlignTop);
    }
}

// The line chart's share of the plot, in device-independent pixels, before it is laid out.
std::size_t CourbesImpedanceTab::SeriesBuckets() const {
    // Three fifths of the width, and never under 200: a plot of 1000 pixels gives 600, and one of
    // 300 gives 200 rather than 180.
    return std::size_t(std::max(plot_->width() * 3 / 5, 200));
}

std::size_t CourbesImpedanceTab::SmithPixels() const {
    // The chart is square, so the smaller side decides: in a plot of 1000 by 350, two fifths of
    // the width is 400 and the height gives 350.
    return std::size_t(std::max(std::min(plot_->width() * 2 / 5, plot_->height()), 200));
}

std::optional<std::size_t> CourbesImpedanceTab::SampleNear(double length) const {
    if (!result_.analysis) {
        return std::nullopt;
    }
    return present::NearestImpedanceSample(*result_.analysis, length);
}

// Needs a result, and a sample of that same result such as SampleNear returns; an index kept from
// an earlier one may be out of range.
double CourbesImpedanceTab::LengthAt(std::size_t sample) const {
    return result_.analysis->lengths[sample];
}

QString CourbesImpedanceTab::CheckText(std::size_t sample) const {
    return Utf8(present::ImpedanceCheckText(*result_.analysis, sample));
}

std::optional<std::size_t> CourbesImpedanceTab::RangeCentre(std::size_t row) const {
    if (!result_.analysis) {
        return std::nullopt;
    }
    // Rows of the range table are in the order of the analysis's ranges, and the row must be one
    // of them.
    return result_.analysis->ranges[row].centre;
}

double CourbesImpedanceTab::MaxLength() const {
    return result_.maxLength;
}

void CourbesImpedanceTab::PlaceVertical(QCPItemStraightLine& line, double length) const {
    PlaceVerticalAt(line, length);
}

// The readout rests on the checked length while the pointer is away.
void CourbesImpedanceTab::LengthChecked(std::size_t sample) {
    if (!pointerLine_->visible()) {
        ShowPointAt(sample, PointKind::Checked);
    }
}

bool CourbesImpedanceTab::ExportCsv(const QString& path) {
    if (!result_.analysis) {
        return false;
    }
    if (result_.measured) {
        return ExportCsvText(this, errorReporter_, path, [this] {
            MeasuredModelAnalysis measured;
            measured.model = *result_.analysis;
            // The result keeps uncertain samples as runs while the CSV takes a mark for each, so
            // the marks start at 0 and the runs are written over them. A run's last sample belongs
            // to it, hence the 1 added: a run from 3 to 5 marks three samples.
            measured.uncertain.assign(measured.model.sampleCount, 0);
            for (const MatchRun& run : result_.uncertainRuns) {
                std::fill(measured.uncertain.begin() + std::ptrdiff_t(run.first),
                          measured.uncertain.begin() + std::ptrdiff_t(run.last) + 1, 1);
            }
            return MeasuredModelCsv(measured);
        });
    }
    return ExportCsvText(this, errorReporter_, path,
                         [this] { return FullModelCsv(*result_.analysis); });
}

}  // namespace levy::window
