// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/map_tab.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "present/full_map_model.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/plot_image.h"
#include "window/courbes/readout.h"
#include "window/courbes/saved_options.h"
#include "window/error_reporter.h"
#include "window/longest_text.h"

namespace levy::window {
namespace {

// LoadArmFields and SavedArmFields share these keys: changing one here orphans the text that users
// have already stored under it.
const QString kFromKey = QStringLiteral("courbes/carte_bras_de");
const QString kToKey = QStringLiteral("courbes/carte_bras_a");
const QString kStepKey = QStringLiteral("courbes/carte_bras_pas");
// Shown at construction and again when the choice returns to the simple model; the constructor's
// model_ connection swaps the two legends.
const char* const kSimpleLegend =
    "Vert : toutes les bandes conviennent ; gris : au moins une bande ne convient pas. "
    "Plus la teinte est foncée, plus la bande la plus faible est forte.";
const char* const kFullLegend =
    "Vert : le coupleur accorde toutes les fréquences avec cette ligne ; blanc : au moins une "
    "ne s'accorde pas. Plus la teinte est foncée, moins la fréquence la plus faible perd dans "
    "la ligne (antenne, ligne, balun et coupleur de l'onglet Impédance).";
const QString kTitle = QString::fromUtf8("Carte bras × ligne");

// Values drawn for a cell, apart by a gap so that no colour level holds both kinds.
constexpr double kUnsuitedTop = 0.9;
// The map draws 0 to 2 in 400 colour levels, about 0.005 each, so the gap from 0.9 to 1.1 is some
// 40 levels wide.
constexpr double kSuitedBottom = 1.1;
constexpr double kDrawnTop = 2.0;

// A label, a field and a gap for each of the three, then the room left.
constexpr int kArmFieldColumns = 10;

// A cell below 1 falls short and one from 1 up suits, up to 2 for the strongest. Each kind is
// stretched over its own side of the gap: 0.5 gives 0.45, while 1.0 gives 1.1, 1.5 gives 1.55 and
// 2.0 gives 2.0.
double DrawnValue(double cell) {
    const double span = kDrawnTop - kSuitedBottom;
    return cell >= 1.0 ? kSuitedBottom + (cell - 1.0) * span : cell * kUnsuitedTop;
}

// Grey where a band falls short, green where every band suits; darker where the weakest
// band is stronger.
QCPColorGradient SuitsGradient() {
    // Colour stops are fractions of the data range, hence the divisions by kDrawnTop: 0.9 / 2 puts
    // the last grey at 0.45 and 1.1 / 2 the first green at 0.55. They match the drawn values only
    // while CreateMap sets the data range to 0 to kDrawnTop.
    QCPColorGradient gradient;
    gradient.clearColorStops();
    gradient.setColorStopAt(0.0, QColor(0xfa, 0xfa, 0xfa));
    gradient.setColorStopAt(kUnsuitedTop / kDrawnTop, QColor(0x9a, 0x9a, 0x9a));
    gradient.setColorStopAt(kSuitedBottom / kDrawnTop, QColor(0xc7, 0xe9, 0xc0));
    gradient.setColorStopAt(0.8, QColor(0x5a, 0xb7, 0x64));
    gradient.setColorStopAt(1.0, QColor(0x00, 0x5a, 0x24));
    // Levels must be much finer than the gap; with a handful of them, one could straddle grey and
    // green.
    gradient.setLevelCount(400);
    return gradient;
}

// Tick labels in metres with the decimals that the step between ticks needs, never finer than
// a centimetre: the default's six significant digits label every tick of a map of long arms
// alike ("1E+07").
class MetresTicker : public QCPAxisTicker {
protected:
    // QCustomPlot asks for the step before it asks for the labels, so the step kept here is the
    // one that getTickLabel works from.
    double getTickStep(const QCPRange& range) override {
        step_ = std::max(QCPAxisTicker::getTickStep(range), kCentimetre);
        return step_;
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar, int) override {
        int decimals = 0;
        // Multiplies the step by ten until it is whole, counting the decimals: 20 needs none, 0.5
        // becomes 5 after one, and 0.25 stops at the limit of two. The tolerance is relative
        // because a step such as 0.1 has no exact binary value.
        for (double scaled = step_; decimals < 2; ++decimals, scaled *= 10.0) {
            if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) {
                break;
            }
        }
        return locale.toString(tick, 'f', decimals);
    }

private:
    static constexpr double kCentimetre = 0.01;
    double step_ = 1.0;
};

// An empty hint hides its label, so that its row takes no height while the fields read well.
void ShowHint(QLabel& label, const std::string& hint) {
    label.setText(QString::fromStdString(hint));
    label.setVisible(!hint.empty());
}

// The key or value range of a grid of cells: their centres, a lone cell drawn as two.
QCPRange CentresRange(std::size_t cells, std::size_t count, double first, double last,
                      double loneHalfWidth) {
    // A colour map's range runs between the centres of its first and last cells, and would have no
    // width with one centre. Two centres half a width either side of the value give a pair of
    // cells covering the full width on both sides: for an arm of 10 m and a 0.05 m step, centres
    // at 9.975 and 10.025 cover 9.95 to 10.05.
    if (cells < 2) {
        return QCPRange(first - loneHalfWidth / 2.0, first + loneHalfWidth / 2.0);
    }
    return QCPRange(present::CellCentre(0, count, cells, first, last),
                    present::CellCentre(cells - 1, count, cells, first, last));
}

}  // namespace

// The sweep is in centimetres: 1 m to 40 m by 5 cm, the same as LoadArmFields' default texts. It
// stands in when the saved texts do not read, since ReadArmFields then leaves sweep_ alone.
CourbesMapTab::CourbesMapTab(ErrorReporter& errorReporter, QWidget* parent)
    : QWidget(parent), errorReporter_(errorReporter), sweep_{100, 4000, 5} {
    legend_ = new QLabel(QString::fromUtf8(kSimpleLegend));
    legend_->setObjectName(QStringLiteral("mapLegend"));
    legend_->setWordWrap(true);

    saveImage_ = new QPushButton(QString::fromUtf8("Enregistrer l'&image…"));
    saveImage_->setObjectName(QStringLiteral("saveMapImage"));
    saveImage_->setAccessibleName(QString::fromUtf8("Enregistrer l'image de la carte"));
    saveImage_->setAutoDefault(false);
    // Enabled by ShowResult once there is a map to save, and disabled again during a calculation
    // or after an error.
    saveImage_->setEnabled(false);
    connect(saveImage_, &QPushButton::clicked, this, [this] {
        AskWhereToSavePlotImage(*plot_, kTitle, QStringLiteral("carte-bras-ligne.png"),
                                errorReporter_);
    });
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("mapSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("mapProgress"));
    progress_->setAccessibleName(QStringLiteral("Avancement du calcul de la carte"));
    progress_->setFormat(QString::fromUtf8("%p\u00a0%"));
    progress_->setMaximumWidth(160);
    progress_->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(progress_);
    buttons->addWidget(saveImage_);

    auto* layout = new QVBoxLayout(this);
    // Creates the fields, their hints and model_, which the loading and the connections below
    // dereference.
    layout->addWidget(CreateArmFields());
    layout->addWidget(legend_);
    layout->addWidget(CreateMap(), 1);
    layout->addLayout(buttons);

    // Loaded before the fields are connected, so that filling them emits no sweepChanged during
    // construction; the one reading they need is then made by hand.
    LoadArmFields();
    ReadArmFields();
    for (QLineEdit* field : {fromArm_, toArm_, armStep_}) {
        // Runs at each keystroke. The signal goes out even when the text does not read, in which
        // case sweep_ is still the last good one.
        connect(field, &QLineEdit::textChanged, this, [this] {
            ReadArmFields();
            emit sweepChanged();
        });
    }
    // Connected after the items were added, because adding the first one changes the current index
    // and would emit modelChanged.
    connect(model_, &QComboBox::currentIndexChanged, this, [this] {
        legend_->setText(QString::fromUtf8(FullModel() ? kFullLegend : kSimpleLegend));
        emit modelChanged();
    });
}

bool CourbesMapTab::FullModel() const {
    // The index follows the order in which CreateArmFields adds the items: 0 is "simple", 1 is
    // "complet".
    return model_->currentIndex() == 1;
}

// Each hint on a line of its own below the fields, starting under its field: taking no width
// from the fields' columns, it never moves them, nor a click aimed at one.
QWidget* CourbesMapTab::CreateArmFields() {
    auto* box = new QWidget;
    // Row 0 holds three groups of three columns starting at 0, 3 and 6, then the stretching column
    // 9, then the model's label and list in 10 and 11. Rows 1 to 3 are for the hints.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    fromArm_ = AddArmField(*grid, 0, "Bras &de (m)", "Bras de (m)", "armFrom", fromHint_);
    toArm_ = AddArmField(*grid, 3, "à (&m)", "Bras jusqu'à (m)", "armTo", toHint_);
    armStep_ = AddArmField(*grid, 6, "pa&s (m)", "Pas des bras (m)", "armStep", stepHint_);
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("mapModel"));
    model_->setAccessibleName(QString::fromUtf8("Modèle de la carte"));
    model_->addItems({QStringLiteral("simple"), QStringLiteral("complet")});
    auto* modelLabel = new QLabel(QString::fromUtf8("Mod&èle"));
    modelLabel->setBuddy(model_);
    grid->addWidget(modelLabel, 0, kArmFieldColumns);
    grid->addWidget(model_, 0, kArmFieldColumns + 1);
    grid->setColumnStretch(kArmFieldColumns - 1, 1);
    return box;
}

// Adds one group to the grid and hands its hint label back through the reference, so that
// ReadArmFields can fill it. The column must be a multiple of three, as the hint's row is worked
// out from it.
QLineEdit* CourbesMapTab::AddArmField(QGridLayout& grid, int column, const char* caption,
                                      const char* accessibleName, const char* name, QLabel*& hint) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(QString::fromUtf8(accessibleName));
    RefuseTextsLongerThan(*field, kLongestNumberText);
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(field);
    hint = HintLabel((std::string(name) + "Hint").c_str());
    // Ignoring the text's width is what keeps a long hint from widening the columns it spans.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid.addWidget(label, 0, column);
    grid.addWidget(field, 0, column + 1);
    // Columns 0, 3 and 6 give rows 1, 2 and 3, with spans of 10, 7 and 4 columns: every hint ends
    // at column 9, short of the model's list.
    grid.addWidget(hint, 1 + column / 3, column, 1, kArmFieldColumns - column);
    grid.setColumnMinimumWidth(column + 2, 12);
    return field;
}

QWidget* CourbesMapTab::CreateMap() {
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("map"));
    plot_->setAccessibleName(QString::fromUtf8("Carte des bras et des lignes"));
    plot_->setMinimumSize(420, 260);
    plot_->setLocale(FrenchPlotLocale());
    plot_->xAxis->setLabel(QStringLiteral("Longueur de ligne (m)"));
    plot_->yAxis->setLabel(QStringLiteral("Longueur du bras (m)"));
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        // One ticker for each axis, never a shared one: MetresTicker remembers its step, and the
        // labels of one axis would take the decimals of the other.
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new MetresTicker));
    }
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->setMouseTracking(true);  // the readout follows the pointer without a button held
    plot_->installEventFilter(this);

    cells_ = new QCPColorMap(plot_->xAxis, plot_->yAxis);
    cells_->setGradient(SuitsGradient());
    // Fixed rather than fitted to the data, so that a colour means the same from one map to the
    // next, even on a map where nothing suits.
    cells_->setDataRange(QCPRange(0.0, kDrawnTop));
    cells_->setInterpolate(false);  // each cell is a verdict, not a sample to blend

    mainArmLine_ = new QCPItemStraightLine(plot_);
    mainArmLine_->setPen(QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    mainArmLine_->setVisible(false);
    mainArmLabel_ = new QCPItemText(plot_);
    // Only x is a fraction of the axis rect; y stays in metres. The label thus keeps to the left
    // edge when the map is dragged or zoomed, yet follows its line up and down.
    mainArmLabel_->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    mainArmLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    mainArmLabel_->setColor(QColor(160, 70, 0));
    mainArmLabel_->setBrush(QBrush(QColor(255, 255, 255, 200)));
    mainArmLabel_->setPadding(QMargins(4, 1, 4, 1));
    mainArmLabel_->setVisible(false);
    recommended_ = new QCPItemTracer(plot_);
    recommended_->setStyle(QCPItemTracer::tsCircle);
    recommended_->setSize(14);
    recommended_->setPen(QPen(QColor(20, 40, 200), 3));
    recommended_->setVisible(false);
    recommendedLabel_ = new QCPItemText(plot_);
    // Once anchored to the tracer, the coordinates are an offset in pixels, 10 right and 10 up, so
    // MarkRecommended moves the circle alone and the label goes with it.
    recommendedLabel_->position->setParentAnchor(recommended_->position);
    recommendedLabel_->position->setCoords(10, -10);
    recommendedLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    recommendedLabel_->setColor(QColor(20, 40, 200));
    recommendedLabel_->setBrush(QBrush(QColor(255, 255, 255, 220)));
    recommendedLabel_->setPadding(QMargins(4, 1, 4, 1));
    recommendedLabel_->setText(QStringLiteral("Conseil"));
    recommendedLabel_->setVisible(false);
    CreateReadout();
    CreateStaleMark();

    connect(plot_, &QCustomPlot::mouseMove, this, &CourbesMapTab::ShowReadout);
    // The way back after dragging or zooming.
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { ShowWholeMap(); });

    error_ = ErrorMessageLabel(QStringLiteral("mapError"));

    mapOrError_ = new QStackedWidget;
    mapOrError_->addWidget(plot_);
    mapOrError_->addWidget(error_);
    return mapOrError_;
}

// On a layer of its own, so that moving the pointer redraws the readout alone, never the map.
void CourbesMapTab::CreateReadout() {
    readoutLayer_ = AddReadoutLayer(*plot_);
    readout_ = AddReadoutText(*plot_, *readoutLayer_);
}

// Over the map, under the readout, on a layer of its own so that telling the progress redraws
// it alone.
void CourbesMapTab::CreateStaleMark() {
    // The layer goes directly above the legend's, so any layer already higher up stays over the
    // shade.
    plot_->addLayer(QStringLiteral("stale"), plot_->layer(QStringLiteral("legend")),
                    QCustomPlot::limAbove);
    staleLayer_ = plot_->layer(QStringLiteral("stale"));
    staleLayer_->setMode(QCPLayer::lmBuffered);
    staleShade_ = new QCPItemRect(plot_);
    for (QCPItemPosition* corner : {staleShade_->topLeft, staleShade_->bottomRight}) {
        // Fractions of the axis rect, so the shade covers the whole map at any zoom.
        corner->setType(QCPItemPosition::ptAxisRectRatio);
    }
    staleShade_->topLeft->setCoords(0.0, 0.0);
    staleShade_->bottomRight->setCoords(1.0, 1.0);
    staleShade_->setPen(Qt::NoPen);
    staleShade_->setBrush(QColor(255, 255, 255, 170));
    staleText_ = new QCPItemText(plot_);
    staleText_->setObjectName(QStringLiteral("mapStaleMark"));
    staleText_->position->setType(QCPItemPosition::ptAxisRectRatio);
    staleText_->position->setCoords(0.5, 0.5);
    staleText_->setPositionAlignment(Qt::AlignCenter);
    QFont bold = staleText_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    staleText_->setFont(bold);
    staleText_->setColor(QColor(60, 60, 60));
    staleText_->setBrush(QColor(255, 255, 255, 230));
    staleText_->setPadding(QMargins(10, 6, 10, 6));
    for (QCPAbstractItem* item : std::initializer_list<QCPAbstractItem*>{staleShade_, staleText_}) {
        item->setLayer(staleLayer_);
        item->setVisible(false);
    }
}

// Can be called again while a calculation runs, for instance after another change of the fields:
// the summary follows the new sweep, but the progress already told is not set back. ShowResult
// ends this state through ClearStaleMark.
void CourbesMapTab::ShowCalculating() {
    if (!calculating_) {
        calculating_ = true;
        // A range of 0 to 0 is Qt's busy indicator; ShowProgress gives the bar its real range.
        progress_->setRange(0, 0);  // moving until the calculation tells how far it is
        staleText_->setText(QString::fromUtf8("Calcul de la carte en cours…"));
    }
    // Brings the plot back if the last result had left the error message in its place.
    mapOrError_->setCurrentWidget(plot_);
    summary_->setText(QString::fromStdString(present::MapCalculatingText(sweep_)));
    saveImage_->setEnabled(false);
    progress_->setVisible(true);
    HideReadout();
    // The old map stays visible under the shade. Before the first result there is none, and the
    // text shows alone.
    staleShade_->setVisible(result_.map != nullptr);
    staleText_->setVisible(true);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void CourbesMapTab::ShowProgress(std::size_t done, std::size_t total) {
    // A report arriving after the result must not bring the progress text back, and a total of
    // zero would be divided by.
    if (!calculating_ || total == 0) {
        return;
    }
    constexpr int kSteps = 1000;
    // In thousandths, so that the bar moves smoothly: 45 of 120 gives 375, which the simple
    // model's text tells as 37 %, rounded down. The min caps the bar at its end if more is
    // reported done than the total.
    const int reached = static_cast<int>(std::min(done, total) * kSteps / total);
    progress_->setRange(0, kSteps);
    progress_->setValue(reached);
    staleText_->setText(FullModel()
                            ? QString::fromStdString(present::FullMapProgressText(done, total))
                            : QString::fromUtf8("Calcul de la carte en cours… %1\u00a0%")
                                  .arg(reached * 100 / kSteps));
    staleLayer_->replot();
}

// Does not redraw: ShowResult, after it, either draws the map or puts the error message in the
// plot's place.
void CourbesMapTab::ClearStaleMark() {
    calculating_ = false;
    progress_->setVisible(false);
    staleShade_->setVisible(false);
    staleText_->setVisible(false);
}

void CourbesMapTab::LoadArmFields() {
    const QSettings settings = ProgramSettings();
    // Kept as typed text rather than as numbers, hence the decimal comma in the default step.
    fromArm_->setText(settings.value(kFromKey, QStringLiteral("1")).toString());
    toArm_->setText(settings.value(kToKey, QStringLiteral("40")).toString());
    armStep_->setText(settings.value(kStepKey, QStringLiteral("0,05")).toString());
}

void CourbesMapTab::ReadArmFields() {
    // The three texts are read together, but each field has its own hint. Without a valid sweep
    // the previous one stays, so the map never goes by a half-typed number.
    const present::ArmSweepReading reading =
        present::ReadArmSweep(fromArm_->text().toStdString(), toArm_->text().toStdString(),
                              armStep_->text().toStdString());
    ShowHint(*fromHint_, reading.fromHint);
    ShowHint(*toHint_, reading.toHint);
    ShowHint(*stepHint_, reading.stepHint);
    if (reading.sweep) {
        sweep_ = *reading.sweep;
    }
}

SavedValues CourbesMapTab::SavedArmFields() const {
    // The texts as they stand, even one that does not read: it comes back in the next session with
    // its hint.
    return {{kFromKey, fromArm_->text()}, {kToKey, toArm_->text()}, {kStepKey, armStep_->text()}};
}

// The plot's size rather than its axis rect's, which is laid out only when drawn; in
// device-independent pixels.
std::size_t CourbesMapTab::GridColumns() const {
    // About one grid column for each pixel of width; the floor keeps the grid usable if the plot
    // is still very narrow when asked.
    return static_cast<std::size_t>(std::max(plot_->width(), 200));
}

std::size_t CourbesMapTab::GridRows() const {
    return static_cast<std::size_t>(std::max(plot_->height(), 150));
}

// Ends the calculating state whether the result is a map or an error. The result is kept because
// the marks and the readout look things up in it long after it is drawn.
void CourbesMapTab::ShowResult(const present::MapResult& result) {
    ClearStaleMark();
    // A failed result replaces the good one too, so ShowReadout then finds no map and stays
    // hidden.
    result_ = result;
    if (!result_.map) {
        ShowError(QString::fromStdString(result_.error));
        return;
    }
    mapOrError_->setCurrentWidget(plot_);
    saveImage_->setEnabled(true);
    // Goes by the result and not by the model list, whose choice may have changed since this
    // result was calculated.
    summary_->setText(QString::fromStdString(result_.full ? present::FullMapSummaryText(result_)
                                                          : present::MapSummaryText(result_)));
    DrawMap();
}

void CourbesMapTab::ShowError(const QString& message) {
    error_->setText(message);
    mapOrError_->setCurrentWidget(error_);
    summary_->clear();
    saveImage_->setEnabled(false);
}

// Needs a result with a map, which ShowResult has checked, holding at least one length and one
// arm, and a grid of at least one column and one row: front() and the "- 1" below rely on it.
void CourbesMapTab::DrawMap() {
    const ArmMap& map = *result_.map;
    const std::size_t columns = result_.gridColumns;
    const std::size_t rows = result_.gridRows;
    const std::size_t samples = map.lengths.size();
    const std::size_t arms = map.rows.size();
    const double armStep = static_cast<double>(result_.sweep.stepCm) / 100.0;
    // At least two cells each way, to match the two centres that CentresRange gives for a lone
    // one. A lone column gets 0.1 m as its width, a lone row the sweep's step, converted from
    // centimetres.
    auto* data = new QCPColorMapData(
        int(std::max<std::size_t>(columns, 2)), int(std::max<std::size_t>(rows, 2)),
        CentresRange(columns, samples, map.lengths.front(), map.lengths.back(), 0.1),
        CentresRange(rows, arms, map.rows.front().armLength, map.rows.back().armLength, armStep));
    for (int y = 0; y < data->valueSize(); ++y) {
        for (int x = 0; x < data->keySize(); ++x) {
            // Repeats a lone column or row in the second cell drawn: with one column, x = 0 and x
            // = 1 both read column 0.
            const std::size_t column = std::min(std::size_t(x), columns - 1);
            const std::size_t row = std::min(std::size_t(y), rows - 1);
            data->setCell(x, y, DrawnValue(result_.Cell(column, row)));
        }
    }
    // Passing false hands the data over without a copy: the colour map now owns it and frees the
    // one before.
    cells_->setData(data, false);
    MarkMainArm();
    MarkRecommended();
    // Its text was about the previous map. No redraw is needed here, as ShowWholeMap redraws
    // everything.
    readout_->setVisible(false);
    // Last, since it takes the ranges from the cells just set. It also undoes any zoom the user
    // had made on the previous map.
    ShowWholeMap();
}

void CourbesMapTab::MarkMainArm() {
    const double arm = result_.mainArm;
    // Two points at the same height only set the line's direction; it runs across the whole map.
    // An arm outside the sweep puts it beyond the view that ShowWholeMap sets.
    mainArmLine_->point1->setCoords(0.0, arm);
    mainArmLine_->point2->setCoords(1.0, arm);
    mainArmLine_->setVisible(true);
    // 0.01 is a fraction of the map's width, while the arm is in metres.
    mainArmLabel_->position->setCoords(0.01, arm);
    mainArmLabel_->setText(QString::fromUtf8("Bras de la fenêtre principale : ") +
                           QString::fromStdString(present::FrenchDecimal(arm, 2)) +
                           QStringLiteral(" m"));
    mainArmLabel_->setVisible(true);
}

void CourbesMapTab::MarkRecommended() {
    // Only the full model recommends an arm, and it may find none; the circle and its label are
    // then hidden, so that those of an earlier result do not linger.
    const bool marked = result_.full && result_.full->recommendedArm;
    if (marked) {
        const ArmRow& row = result_.map->rows[*result_.full->recommendedArm];
        // Two lookups by index: the arm's row in the map, then the sample at the centre of that
        // row's recommended range, which gives the line length. It relies on the recommended arm's
        // row having a recommendation of its own.
        recommended_->position->setCoords(result_.map->lengths[row.recommended->centre],
                                          row.armLength);
    }
    recommended_->setVisible(marked);
    recommendedLabel_->setVisible(marked);
}

void CourbesMapTab::ShowWholeMap() {
    bool found = false;
    plot_->xAxis->setRange(cells_->getKeyRange(found));
    plot_->yAxis->setRange(cells_->getValueRange(found));
    plot_->replot();
}

void CourbesMapTab::ShowReadout(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // While a calculation runs, the map under the shade belongs to the old inputs, so its figures
    // are not told.
    if (!result_.map || calculating_ || !plot_->axisRect()->rect().contains(at)) {
        HideReadout();
        return;
    }
    const double length = plot_->xAxis->pixelToCoord(at.x());
    const double armLength = plot_->yAxis->pixelToCoord(at.y());
    // The readout is about an arm and a length of the result itself, not about the drawn cell,
    // which depends on the plot's size in pixels.
    const std::size_t arm = present::NearestArm(result_, armLength);
    const std::size_t sample = present::NearestMapSample(result_, length);
    const QPoint centre = plot_->axisRect()->center();
    // Away from the pointer, on the side of the map that has room.
    const Qt::Alignment side = (at.x() < centre.x() ? Qt::AlignLeft : Qt::AlignRight) |
                               (at.y() < centre.y() ? Qt::AlignTop : Qt::AlignBottom);
    readout_->setPositionAlignment(side);
    readout_->position->setCoords(length, armLength);
    readout_->setText(QString::fromStdString(result_.full
                                                 ? present::FullMapReadoutText(result_, arm, sample)
                                                 : present::MapReadoutText(result_, arm, sample)));
    readout_->setVisible(true);
    readoutLayer_->replot();
}

void CourbesMapTab::HideReadout() {
    // Called for each pointer move outside the map, so it redraws only when there is something to
    // take away.
    if (readout_->visible()) {
        readout_->setVisible(false);
        readoutLayer_->replot();
    }
}

bool CourbesMapTab::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the plot sends no further mouse move, so the readout would otherwise stay. The event
    // is not consumed: the plot still handles it.
    if (watched == plot_ && event->type() == QEvent::Leave) {
        HideReadout();
    }
    return QWidget::eventFilter(watched, event);
}

// The button's saving without the question of where: same plot, same title, and failures go to the
// same reporter.
bool CourbesMapTab::SaveImage(const QString& path) {
    return SavePlotImage(*plot_, path, kTitle, errorReporter_);
}

}  // namespace levy::window
