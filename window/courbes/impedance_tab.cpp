// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/impedance_tab.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "formats/full_model_csv.h"
#include "formats/measured_model_json.h"
#include "window/courbes/column_colours.h"
#include "window/courbes/flow_layout.h"
#include "window/courbes/impedance_calculation.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/plot_image.h"
#include "window/courbes/point_table.h"
#include "window/courbes/range_table.h"
#include "window/courbes/readout.h"
#include "window/courbes/saved_options.h"
#include "window/error_reporter.h"
#include "window/file_saving.h"
#include "window/longest_text.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

constexpr int kTypingPauseMs = 300;
// As long as a path the system takes.
constexpr int kLongestPathText = 4096;
// More curves than this are told in the legend by their number.
constexpr std::size_t kMostLegendCurves = 12;
// The range table's "Plus juste".
constexpr int kWeakestColumn = 4;
// Room around the rim for the reactances' labels.
constexpr double kSmithReachAcross = 1.24;
constexpr double kSmithReachUp = 1.12;
// Fine enough that the region's edge looks drawn rather than stepped.
constexpr std::size_t kSmithRegionCells = 360;

const QString kTitle = QStringLiteral("Impédance au coupleur");

// Named after the command line's options.
const QString kGroundKey = QStringLiteral("courbes/sol");
const QString kLineKey = QStringLiteral("courbes/ligne");
const QString kBalunKey = QStringLiteral("courbes/balun");
const QString kQuantityKey = QStringLiteral("courbes/axe_coupleur");
const QString kSourceKey = QStringLiteral("courbes/source_antenne");
const QString kMeasurementKey = QStringLiteral("courbes/mesure");
const QString kThroughKey = QStringLiteral("courbes/mesure_au_bout");
const QString kReflectionUncertaintyKey = QStringLiteral("courbes/ecart_mesure");
const QString kLineImpedanceUncertaintyKey = QStringLiteral("courbes/ecart_impedance_ligne");
const FileFormats kTouchstoneFormats = {
    {QStringLiteral("Mesure Touchstone"), {QStringLiteral("s1p"), QStringLiteral("s2p")}}};
const QString kTunerKindKey = QStringLiteral("courbes/coupleur");
const std::array<QString, kNetworkFieldCount> kNetworkKeys = {
    QStringLiteral("courbes/reseau_c_min"), QStringLiteral("courbes/reseau_c_max"),
    QStringLiteral("courbes/reseau_l_min"), QStringLiteral("courbes/reseau_l_max"),
    QStringLiteral("courbes/q_self"),       QStringLiteral("courbes/q_condensateurs"),
};
const std::array<const char*, kNetworkFieldCount> kNetworkNames = {
    "C min", "C max", "L min", "L max", "Q de la self", "Q des condensateurs",
};
const std::array<const char*, kNetworkFieldCount> kNetworkObjectNames = {
    "networkCMin", "networkCMax", "networkLMin", "networkLMax", "coilQ", "capacitorQ",
};
// The selector's order, and the keys the settings keep them by.
constexpr std::array<TunerKind, 3> kTunerKinds = {TunerKind::T, TunerKind::L, TunerKind::Box};
const std::array<QString, 3> kTunerKindKeys = {QStringLiteral("t"), QStringLiteral("l"),
                                               QStringLiteral("rx")};
const std::array<QString, kImpedanceFieldCount> kFieldKeys = {
    QStringLiteral("courbes/diametre_fil"),    QStringLiteral("courbes/hauteur"),
    QStringLiteral("courbes/impedance_ligne"), QStringLiteral("courbes/pertes_ligne"),
    QStringLiteral("courbes/coupleur_r_min"),  QStringLiteral("courbes/coupleur_r_max"),
    QStringLiteral("courbes/coupleur_x_max"),  QStringLiteral("courbes/ros_max"),
    QStringLiteral("courbes/pertes_max"),
};
// What each field's hint is prefixed with, below the fields.
const std::array<const char*, kImpedanceFieldCount> kFieldNames = {
    "Diamètre du fil", "Hauteur", "Z0",      "Pertes de la ligne", "R min",
    "R max",           "|X| max", "ROS max", "Pertes max",
};

void SetPoints(QCPCurve& curve, const Polyline& points) {
    QVector<double> t;
    QVector<double> x;
    QVector<double> y;
    t.reserve(static_cast<qsizetype>(points.size()));
    x.reserve(static_cast<qsizetype>(points.size()));
    y.reserve(static_cast<qsizetype>(points.size()));
    for (const PlanePoint& point : points) {
        t.push_back(static_cast<double>(t.size()));
        x.push_back(point.x);
        y.push_back(point.y);
    }
    curve.setData(t, x, y, true);
}

QColor ColourOf(std::size_t column) {
    return QColor(kColumnColours[column % kColumnColours.size()]);
}

// A whole band's edges drawn as its centre is, dashed below and dotted above.
Qt::PenStyle StyleOf(FrequencyRole role) {
    switch (role) {
        case FrequencyRole::LowerEdge:
            return Qt::DashLine;
        case FrequencyRole::UpperEdge:
            return Qt::DotLine;
        default:
            return Qt::SolidLine;
    }
}

// On the line's chart, whichever axis rect the plot takes for its first.
QCPItemStraightLine* VerticalLine(QCustomPlot& plot, QCPAxisRect& rect, const QPen& pen) {
    auto* line = new QCPItemStraightLine(&plot);
    for (QCPItemPosition* point : {line->point1, line->point2}) {
        point->setAxes(rect.axis(QCPAxis::atBottom), rect.axis(QCPAxis::atLeft));
    }
    line->setClipAxisRect(&rect);
    line->setPen(pen);
    line->setVisible(false);
    return line;
}

void PlaceVertical(QCPItemStraightLine& line, double length) {
    line.point1->setCoords(length, 1.0);
    line.point2->setCoords(length, 10.0);
    line.setVisible(true);
}

QCPItemText* SmithLabel(QCustomPlot& plot, QCPAxisRect& rect, const QString& text, PlanePoint at,
                        Qt::Alignment alignment) {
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

const char* FieldObjectName(ImpedanceField field) {
    constexpr std::array<const char*, kImpedanceFieldCount> kNames = {
        "wireDiameter", "antennaHeight", "lineImpedance", "lineLoss", "tunerRMin",
        "tunerRMax",    "tunerXMax",     "swrMax",        "lossMax",
    };
    return kNames[IndexOf(field)];
}

}  // namespace

CourbesImpedanceTab::CourbesImpedanceTab(ErrorReporter& errorReporter, QWidget* parent)
    : QWidget(parent), errorReporter_(errorReporter) {
    setObjectName(QStringLiteral("impedanceTab"));
    behind_ = true;
}

// Its options are saved by the window, with the window's own (SavedFields).
CourbesImpedanceTab::~CourbesImpedanceTab() = default;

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
    connect(calculation_, &ImpedanceCalculation::progressChanged, this,
            [this](const QString& text) {
                progress_->setText(text);
                waiting_->setText(text.isEmpty() ? QString::fromUtf8("Calcul en cours…") : text);
            });
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    connect(typingPause_, &QTimer::timeout, this, &CourbesImpedanceTab::Recalculate);
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    connect(redraw_, &QTimer::timeout, this, [this] {
        if (!typingPause_->isActive()) {
            Recalculate();  // otherwise the antenna's pause recalculates with this change too
        }
    });

    recommendation_ = new QLabel;
    recommendation_->setObjectName(QStringLiteral("impedanceRecommendation"));
    recommendation_->setWordWrap(true);
    recommendation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont emphasised = recommendation_->font();
    emphasised.setBold(true);
    emphasised.setPointSizeF(emphasised.pointSizeF() * 1.15);
    recommendation_->setFont(emphasised);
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

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(CreatePlot());
    splitter->addWidget(CreateTables());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    // In a window too small for the charts to be read, the tab scrolls rather than crushes
    // them.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(CreateFields());
    layout->addWidget(CreateHints());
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

    LoadOptions();
    ReadFields();
    ReadMeasuredFields();
    ShowPresetPlaceholders();
    if (UsesMeasurement()) {
        LoadMeasurementFile();
    }
    ShowSource();
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        const bool antenna =
            i == IndexOf(ImpedanceField::WireDiameter) || i == IndexOf(ImpedanceField::Height);
        connect(fields_[i], &QLineEdit::textChanged, this,
                [this, antenna] { OptionChanged(antenna, true); });
    }
    for (QLineEdit* field : networkFields_) {
        connect(field, &QLineEdit::textChanged, this, [this] { OptionChanged(false, true); });
    }
    connect(tunerKind_, &QComboBox::currentIndexChanged, this,
            &CourbesImpedanceTab::TunerKindChosen);
    connect(ground_, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(true, false); });
    connect(line_, &QComboBox::currentIndexChanged, this, [this] {
        OptionChanged(false, false);
        ShowPresetPlaceholders();
    });
    connect(balun_, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(false, false); });
    connect(source_, &QComboBox::currentIndexChanged, this, &CourbesImpedanceTab::SourceChanged);
    connect(measurementPath_, &QLineEdit::editingFinished, this, [this] {
        if (measurementPath_->text() != loadedPath_) {
            ReadMeasurementFile();
        }
    });
    connect(rereadMeasurement_, &QPushButton::clicked, this,
            &CourbesImpedanceTab::ReadMeasurementFile);
    for (QLineEdit* field : {measuredThrough_, reflectionUncertainty_, lineImpedanceUncertainty_}) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            ReadMeasuredFields();
            emit optionsChanged();
            redraw_->start(0);
        });
    }
    connect(quantity_, &QComboBox::currentIndexChanged, this, [this] {
        emit optionsChanged();
        if (result_.analysis) {
            DrawTunerRange();
            DrawSeries();
            plot_->replot();
        }
    });
}

QWidget* CourbesImpedanceTab::CreateFields() {
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    auto* antenna = new FlowLayout;
    AddSourceChoice(*antenna);
    AddField(*antenna, ImpedanceField::WireDiameter, "&Diamètre du fil (mm)",
             "Diamètre du fil (mm)");
    AddField(*antenna, ImpedanceField::Height, "&Hauteur (m)", "Hauteur de l'antenne (m)");
    ground_ = AddChoice(*antenna, "&Sol", "Sol sous l'antenne", "ground");
    // A caption and its field are one group: the group stands aside for a measurement.
    antennaControls_ = {fields_[IndexOf(ImpedanceField::WireDiameter)]->parentWidget(),
                        fields_[IndexOf(ImpedanceField::Height)]->parentWidget(),
                        ground_->parentWidget()};
    for (const GroundChoice& choice : GroundChoices()) {
        ground_->addItem(QString::fromUtf8(choice.title.data(), qsizetype(choice.title.size())));
    }

    auto* line = new FlowLayout;
    line_ = AddChoice(*line, "Lign&e", "Ligne", "linePreset");
    for (const LinePreset& preset : LinePresets()) {
        line_->addItem(QString::fromUtf8(preset.title.data(), qsizetype(preset.title.size())));
    }
    AddField(*line, ImpedanceField::LineImpedance, "&Z0 (Ω)", "Impédance de la ligne (Ω)");
    AddField(*line, ImpedanceField::LineLoss, "Pertes à &10 MHz (dB/100 m)",
             "Pertes de la ligne à 10 MHz (dB par 100 m)");
    balun_ = AddChoice(*line, "Balu&n", "Balun", "balun");
    balun_->addItems({QStringLiteral("1:1"), QStringLiteral("4:1")});

    auto* tuner = new FlowLayout;
    tunerKind_ = AddChoice(*tuner, "T&ype de coupleur", "Type de coupleur", "tunerKind");
    tunerKind_->addItems({QString::fromUtf8("Réseau en T"), QString::fromUtf8("Boîte en L"),
                          QString::fromUtf8("Plage R/X")});
    tunerKind_->setToolTip(QString::fromUtf8(
        "T manuel : 20–250 pF, 0,2–25 µH, Q 100 ; boîte automatique en L : 0–8,5 µH, 0–1300 pF "
        "par relais, ROS 1,5 au plus ; plage R/X : ce que vous savez de votre coupleur, sans "
        "ses pertes."));
    AddField(*tuner, ImpedanceField::RMin, "Co&upleur : R de", "R minimale du coupleur (Ω)");
    AddField(*tuner, ImpedanceField::XMax, "|X| &jusqu'à", "|X| maximale du coupleur (Ω)");
    AddNetworkParts(*tuner);
    AddField(*tuner, ImpedanceField::SwrMax, "ROS &max", "ROS maximal");
    AddField(*tuner, ImpedanceField::LossMax, "Per&tes max (dB)", "Pertes maximales (dB)");
    fields_[IndexOf(ImpedanceField::SwrMax)]->setPlaceholderText(QStringLiteral("aucun"));
    fields_[IndexOf(ImpedanceField::LossMax)]->setPlaceholderText(QStringLiteral("aucune"));
    fields_[IndexOf(ImpedanceField::SwrMax)]->setToolTip(QString::fromUtf8(
        "Pour un coupleur automatique : le ROS qu'il sait ramener à 1. Vide : aucune limite."));
    fields_[IndexOf(ImpedanceField::LossMax)]->setToolTip(
        QString::fromUtf8("Les pertes de la ligne admises sur chaque fréquence. Vide : aucune "
                          "limite."));
    fields_[IndexOf(ImpedanceField::LineImpedance)]->setToolTip(
        QString::fromUtf8("Vide : celle de la ligne choisie."));
    fields_[IndexOf(ImpedanceField::LineLoss)]->setToolTip(QString::fromUtf8(
        "Pertes adaptées par 100 m à 10 MHz ; 0 pour une ligne sans pertes. Vide : celles de la "
        "ligne choisie."));

    AddMeasurementControls(*antenna);
    rows->addLayout(antenna);
    rows->addLayout(line);
    rows->addLayout(tuner);
    return box;
}

// Where the antenna's impedance comes from: NEC-2, or a vector analyser's file measured at
// the feed point or at the shack end of the line chosen below. Short, first in the antenna's
// row, so that the row keeps its height; a measurement's controls take the antenna's place.
void CourbesImpedanceTab::AddSourceChoice(FlowLayout& row) {
    source_ = AddChoice(row, "Imp&édance", "Impédance de l'antenne : calculée ou mesurée",
                        "antennaSource");
    source_->addItems({QStringLiteral("NEC-2"), QString::fromUtf8("mesurée")});
    source_->setToolTip(
        QString::fromUtf8("L'impédance de l'antenne : calculée par NEC-2, ou mesurée par un "
                          "analyseur vectoriel (fichier Touchstone .s1p ou .s2p)."));
}

void CourbesImpedanceTab::AddMeasurementControls(FlowLayout& flow) {
    FlowLayout* row = &flow;
    const auto group = [row](std::initializer_list<QWidget*> widgets) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget* widget : widgets) {
            layout->addWidget(widget);
        }
        row->addWidget(box);
        return box;
    };
    const auto small = [](const char* name, const char* accessibleName) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(QString::fromUtf8(accessibleName));
        RefuseTextsLongerThan(*edit, kLongestNumberText);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7);
        return edit;
    };
    measurementPath_ = new QLineEdit;
    measurementPath_->setObjectName(QStringLiteral("measurementFile"));
    measurementPath_->setAccessibleName(QString::fromUtf8("Fichier de mesure"));
    measurementPath_->setPlaceholderText(QString::fromUtf8("fichier .s1p ou .s2p"));
    RefuseTextsLongerThan(*measurementPath_, kLongestPathText);
    measurementPath_->setMinimumWidth(
        measurementPath_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    // Without mnemonics: every letter of their words already opens another control here.
    auto* choose = new QPushButton(QString::fromUtf8("Choisir…"));
    choose->setObjectName(QStringLiteral("chooseMeasurement"));
    choose->setAccessibleName(QString::fromUtf8("Choisir le fichier de mesure"));
    rereadMeasurement_ = new QPushButton(QString::fromUtf8("Relire"));
    rereadMeasurement_->setAccessibleName(QString::fromUtf8("Relire le fichier de mesure"));
    rereadMeasurement_->setObjectName(QStringLiteral("rereadMeasurement"));
    rereadMeasurement_->setToolTip(
        QString::fromUtf8("Relit le fichier s'il a changé sur le disque : il n'est jamais relu "
                          "sans que vous le demandiez."));
    for (QPushButton* button : {choose, rereadMeasurement_}) {
        button->setAutoDefault(false);
    }
    connect(choose, &QPushButton::clicked, this, &CourbesImpedanceTab::ChooseMeasurementFile);
    measuredThrough_ = small("measuredThrough", "Mesurée au bout de (m de ligne)");
    measuredThrough_->setToolTip(QString::fromUtf8(
        "0 : mesurée au point d'alimentation. Sinon, la ligne choisie ci-dessous est retirée de "
        "la mesure."));
    reflectionUncertainty_ = small("reflectionUncertainty", "Écart de la mesure |ΔS11|");
    lineImpedanceUncertainty_ = small("lineImpedanceUncertainty", "Écart de Z0 (Ω)");
    auto* throughLabel = new QLabel(QString::fromUtf8("mesurée au bout de"));
    throughLabel->setBuddy(measuredThrough_);
    auto* uncertaintyLabel = new QLabel(QString::fromUtf8("|ΔS11| ±"));
    uncertaintyLabel->setBuddy(reflectionUncertainty_);
    auto* impedanceLabel = new QLabel(QString::fromUtf8("Z0 ± (Ω)"));
    impedanceLabel->setBuddy(lineImpedanceUncertainty_);
    measurementControls_ = {
        group({measurementPath_, choose, rereadMeasurement_}),
        group({throughLabel, measuredThrough_, new QLabel(QString::fromUtf8("m de ligne"))}),
        group({uncertaintyLabel, reflectionUncertainty_}),
        group({impedanceLabel, lineImpedanceUncertainty_}),
    };
}

bool CourbesImpedanceTab::UsesMeasurement() const {
    return source_ != nullptr && source_->currentIndex() == 1;
}

// The antenna's own fields stand aside while a measurement stands for the antenna.
void CourbesImpedanceTab::ShowSource() {
    const bool measured = UsesMeasurement();
    for (QWidget* control : measurementControls_) {
        control->setVisible(measured);
    }
    for (QWidget* control : antennaControls_) {
        control->setVisible(!measured);
    }
    ShowMeasurementState();
}

void CourbesImpedanceTab::SourceChanged() {
    ShowSource();
    if (UsesMeasurement() && loadedPath_ != measurementPath_->text()) {
        ReadMeasurementFile();
    }
    emit optionsChanged();
    redraw_->start(0);
}

// As the file was when the tab was first shown: read without telling the options changed.
void CourbesImpedanceTab::LoadMeasurementFile() {
    loadedPath_ = measurementPath_->text();
    loaded_ = LoadMeasurement(loadedPath_.toStdString());
}

void CourbesImpedanceTab::UseMeasurementFile(const QString& path) {
    measurementPath_->setText(path);
    source_->setCurrentIndex(1);
    ReadMeasurementFile();
}

void CourbesImpedanceTab::ChooseMeasurementFile() {
    const QString path =
        AskWhichFileToOpen(this, QString::fromUtf8("Fichier de mesure"), kTouchstoneFormats);
    if (!path.isEmpty()) {
        UseMeasurementFile(path);
    }
}

// Read whole, on the window's thread: a million points read in well under a second, and the
// file must not change between the reading and the drawing.
void CourbesImpedanceTab::ReadMeasurementFile() {
    loadedPath_ = measurementPath_->text();
    loaded_ = LoadMeasurement(loadedPath_.toStdString());
    ShowMeasurementState();
    emit optionsChanged();
    redraw_->start(0);
}

void CourbesImpedanceTab::ReadMeasuredFields() {
    const MeasuredHints hints = ReadMeasuredTexts(
        {measuredThrough_->text().toStdString(), reflectionUncertainty_->text().toStdString(),
         lineImpedanceUncertainty_->text().toStdString()},
        measuredChoice_);
    QStringList lines;
    for (const std::string& hint : hints) {
        lines << Utf8(hint);
    }
    measurementHint_->setText(lines.join(QLatin1Char('\n')));
    measurementHint_->setVisible(UsesMeasurement() && !lines.isEmpty());
}

void CourbesImpedanceTab::ShowMeasurementState() {
    const bool measured = UsesMeasurement();
    measurementState_->setVisible(measured);
    measurementHint_->setVisible(measured && !measurementHint_->text().isEmpty());
    if (!measured) {
        return;
    }
    measurementState_->setText(
        loaded_.measurement
            ? QString::fromUtf8("Mesure lue : ") + Utf8(MeasurementSummary(*loaded_.measurement)) +
                  QString::fromUtf8(" (« Relire » la relit si elle a changé).")
            : Utf8(loaded_.error));
}

std::shared_ptr<const MeasuredSource> CourbesImpedanceTab::MeasuredSourceNow() const {
    auto source = std::make_shared<MeasuredSource>(measuredChoice_);
    source->measurement = *loaded_.measurement;
    return source;
}

QLineEdit* CourbesImpedanceTab::NumberField(ImpedanceField field, const char* accessibleName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(FieldObjectName(field)));
    edit->setAccessibleName(QString::fromUtf8(accessibleName));
    RefuseTextsLongerThan(*edit, kLongestNumberText);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7);
    fields_[IndexOf(field)] = edit;
    return edit;
}

// A caption and its field, which a narrow window never parts; the tuner's resistances are a
// pair, "R de … à … Ω", whose second is reached from the first.
void CourbesImpedanceTab::AddField(FlowLayout& row, ImpedanceField field, const char* caption,
                                   const char* accessibleName) {
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromUtf8(caption));
    QLineEdit* edit = NumberField(field, accessibleName);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    if (field == ImpedanceField::RMin) {
        layout->addWidget(new QLabel(QString::fromUtf8("à")));
        layout->addWidget(NumberField(ImpedanceField::RMax, "R maximale du coupleur (Ω)"));
        layout->addWidget(new QLabel(QString::fromUtf8("Ω")));
    } else if (field == ImpedanceField::XMax) {
        layout->addWidget(new QLabel(QString::fromUtf8("Ω")));
    }
    if (field == ImpedanceField::RMin || field == ImpedanceField::XMax) {
        boxWidgets_.push_back(group);
    }
    row.addWidget(group);
}

QLineEdit* CourbesImpedanceTab::NetworkNumberField(NetworkField field, const char* accessibleName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(kNetworkObjectNames[IndexOf(field)]));
    edit->setAccessibleName(QString::fromUtf8(accessibleName));
    RefuseTextsLongerThan(*edit, kLongestNumberText);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6);
    networkFields_[IndexOf(field)] = edit;
    return edit;
}

// "Réseau : C de … à … pF", "L de … à … µH", "Q self … condensateurs …": the parts in three
// groups that a narrow window wraps, the first reached by the box's letter (hidden meanwhile);
// an L's minima stand at 0.
void CourbesImpedanceTab::AddNetworkParts(FlowLayout& row) {
    const auto group = [this, &row](
                           const char* caption, bool buddied,
                           std::initializer_list<std::pair<NetworkField, const char*>> fields,
                           std::initializer_list<const char*> between) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QString::fromUtf8(caption));
        layout->addWidget(label);
        auto word = between.begin();
        for (const auto& [field, name] : fields) {
            QLineEdit* edit = NetworkNumberField(field, name);
            if (buddied && label->buddy() == nullptr) {
                label->setBuddy(edit);
            }
            layout->addWidget(edit);
            if (word != between.end()) {
                layout->addWidget(new QLabel(QString::fromUtf8(*word++)));
            }
        }
        row.addWidget(box);
        networkWidgets_.push_back(box);
    };
    group("Résea&u : C de", true,
          {{NetworkField::CMin, "C minimale du réseau (pF)"},
           {NetworkField::CMax, "C maximale du réseau (pF)"}},
          {"à", "pF"});
    group("L de", false,
          {{NetworkField::LMin, "L minimale du réseau (µH)"},
           {NetworkField::LMax, "L maximale du réseau (µH)"}},
          {"à", "µH"});
    group(
        "&Q self", true,
        {{NetworkField::CoilQ, "Q de la self"}, {NetworkField::CapacitorQ, "Q des condensateurs"}},
        {"cond."});
}

// The box's fields for the box, the network's for a network; an L's minima stand at 0.
void CourbesImpedanceTab::ShowTunerFields() {
    const bool network = options_.network.IsNetwork();
    for (QWidget* widget : boxWidgets_) {
        widget->setVisible(!network);
    }
    for (QWidget* widget : networkWidgets_) {
        widget->setVisible(network);
    }
    const bool isL = options_.network.kind == TunerKind::L;
    networkFields_[IndexOf(NetworkField::CMin)]->setEnabled(!isL);
    networkFields_[IndexOf(NetworkField::LMin)]->setEnabled(!isL);
    fields_[IndexOf(ImpedanceField::LossMax)]->setToolTip(QString::fromUtf8(
        network ? "Les pertes de la ligne et du réseau ensemble, admises sur chaque fréquence. "
                  "Vide : aucune limite."
                : "Les pertes de la ligne admises sur chaque fréquence. Vide : aucune limite."));
}

// Another tuner: its preset's parts written out in the fields, then a redraw.
void CourbesImpedanceTab::TunerKindChosen() {
    const TunerKind kind = kTunerKinds[std::size_t(std::max(tunerKind_->currentIndex(), 0))];
    options_.network.kind = kind;
    if (kind != TunerKind::Box) {
        const NetworkTexts preset = NetworkPresetTexts(kind);
        options_.network.t = {};
        options_.network.l = {};
        for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
            const QSignalBlocker quiet(networkFields_[i]);
            networkFields_[i]->setText(Utf8(preset[i]));
        }
    }
    ShowTunerFields();
    OptionChanged(false, false);
}

QComboBox* CourbesImpedanceTab::AddChoice(FlowLayout& row, const char* caption,
                                          const char* accessibleName, const char* name) {
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QComboBox;
    choice->setObjectName(QString::fromLatin1(name));
    choice->setAccessibleName(QString::fromUtf8(accessibleName));
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(choice);
    layout->addWidget(label);
    layout->addWidget(choice);
    row.addWidget(group);
    return choice;
}

QWidget* CourbesImpedanceTab::CreateHints() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        hints_[i] = HintLabel(
            (std::string(FieldObjectName(static_cast<ImpedanceField>(i))) + "Hint").c_str());
        layout->addWidget(hints_[i]);
    }
    measurementHint_ = HintLabel("measuredHint");
    measurementState_ = new QLabel;
    measurementState_->setObjectName(QStringLiteral("measurementState"));
    measurementState_->setWordWrap(true);
    measurementState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    measurementState_->setVisible(false);
    layout->addWidget(measurementHint_);
    layout->addWidget(measurementState_);
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        networkHints_[i] = HintLabel((std::string(kNetworkObjectNames[i]) + "Hint").c_str());
        layout->addWidget(networkHints_[i]);
    }
    return box;
}

QWidget* CourbesImpedanceTab::CreatePlot() {
    plot_ = new QCustomPlot;
    plot_->setObjectName(QStringLiteral("impedanceChart"));
    plot_->setAccessibleName(QString::fromUtf8("Impédance au coupleur et abaque de Smith"));
    plot_->setMinimumSize(520, 160);
    plot_->setLocale(FrenchPlotLocale());
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->setAutoAddPlottableToLegend(false);
    plot_->addLayer(QStringLiteral("beneath"), plot_->layer(QStringLiteral("grid")),
                    QCustomPlot::limAbove);
    plot_->addLayer(QStringLiteral("shade"), plot_->layer(QStringLiteral("main")),
                    QCustomPlot::limAbove);
    plot_->setToolTip(QString::fromUtf8(
        "Bande bleue : hors d'elle le coupleur ne peut pas accorder ; dedans, R et X décident "
        "(voir l'abaque). Vert : les longueurs où le coupleur accorde toutes les fréquences."));

    lineRect_ = plot_->axisRect();
    plot_->xAxis->setLabel(QStringLiteral("Longueur de ligne (m)"));
    plot_->yAxis->setScaleType(QCPAxis::stLogarithmic);
    plot_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    plot_->yAxis->setNumberFormat(QStringLiteral("gb"));
    plot_->yAxis->setNumberPrecision(6);
    plot_->yAxis2->setRange(0.0, 1.0);  // the shade's, hidden
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    lineRect_->setRangeDrag(Qt::Horizontal);
    lineRect_->setRangeZoom(Qt::Horizontal);
    lineRect_->setRangeDragAxes(plot_->xAxis, nullptr);
    lineRect_->setRangeZoomAxes(plot_->xAxis, nullptr);

    // The legend below the curves, in as many columns as their width holds: beside them it
    // would take the room of the Smith chart.
    plot_->plotLayout()->take(lineRect_);
    plot_->plotLayout()->simplify();
    auto* lineColumn = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(0, 0, lineColumn);
    lineColumn->addElement(0, 0, lineRect_);
    lineColumn->addElement(1, 0, plot_->legend);
    lineColumn->setRowStretchFactor(1, 0.001);
    plot_->legend->setVisible(true);
    plot_->legend->setBorderPen(Qt::NoPen);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setMargins(QMargins(4, 0, 4, 2));
    plot_->legend->setRowSpacing(0);
    QFont legendFont = plot_->legend->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
    plot_->legend->setFont(legendFont);
    CreateSmithChart();

    shade_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    shade_->setLayer(QStringLiteral("shade"));
    shade_->setName(QString::fromUtf8("Toutes accordées"));
    shade_->setLineStyle(QCPGraph::lsStepLeft);
    shade_->setPen(Qt::NoPen);
    shade_->setBrush(QColor(60, 180, 75, 70));
    shade_->addToLegend();
    summary_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    summary_->setPen(Qt::NoPen);
    uncertainShade_ = plot_->addGraph(plot_->xAxis, plot_->yAxis2);
    uncertainShade_->setLayer(QStringLiteral("shade"));
    uncertainShade_->setName(QString::fromUtf8("Incertaines (écart de la mesure)"));
    uncertainShade_->setLineStyle(QCPGraph::lsStepLeft);
    uncertainShade_->setPen(Qt::NoPen);
    uncertainShade_->setBrush(QColor(60, 180, 75, 40));
    measuredDots_ =
        new QCPCurve(smithRect_->axis(QCPAxis::atBottom), smithRect_->axis(QCPAxis::atLeft));
    measuredDots_->setLineStyle(QCPCurve::lsNone);
    measuredDots_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(90, 90, 90), QColor(90, 90, 90), 3));
    measuredDots_->setName(QString::fromUtf8("Points mesurés"));
    measuredDots_->setVisible(false);
    rangeLow_ = plot_->addGraph();
    rangeHigh_ = plot_->addGraph();
    for (QCPGraph* edge : {rangeLow_, rangeHigh_}) {
        edge->setLayer(QStringLiteral("beneath"));
        edge->setPen(QPen(QColor(70, 110, 200), 1.0, Qt::DashLine));
    }
    rangeHigh_->setChannelFillGraph(rangeLow_);
    rangeHigh_->setBrush(QColor(70, 110, 200, 28));

    recommendedLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    recommendedLabel_ = new QCPItemText(plot_);
    recommendedLabel_->setClipAxisRect(lineRect_);
    recommendedLabel_->position->setAxes(plot_->xAxis, plot_->yAxis);
    recommendedLabel_->position->setAxisRect(lineRect_);
    recommendedLabel_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    recommendedLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    recommendedLabel_->setColor(QColor(160, 70, 0));
    recommendedLabel_->setBrush(QBrush(QColor(255, 255, 255, 200)));
    recommendedLabel_->setPadding(QMargins(4, 0, 4, 0));
    recommendedLabel_->setVisible(false);
    CreateReadout();

    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    connect(plot_, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { pressedAt_ = event->position().toPoint(); });
    connect(plot_, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() < 4 &&
            lineRect_->rect().contains(at)) {
            CheckLength(plot_->xAxis->pixelToCoord(at.x()));
        }
    });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { ShowWholeLine(); });
    connect(plot_, &QCustomPlot::mouseMove, this, &CourbesImpedanceTab::ShowReadout);
    connect(plot_, &QCustomPlot::afterLayout, this, &CourbesImpedanceTab::FitSmithSquare);
    connect(plot_, &QCustomPlot::afterLayout, this, &CourbesImpedanceTab::FitMagnitudeTitle);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) { KeepLengthAxisWithinLine(range.lower, range.upper); });

    message_ = ErrorMessageLabel(QStringLiteral("impedanceError"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Until the first result, the progress in place of a chart of no line at all.
    waiting_ = new QLabel(QString::fromUtf8("Calcul en cours…"));
    waiting_->setObjectName(QStringLiteral("impedanceWaiting"));
    waiting_->setAlignment(Qt::AlignCenter);
    waiting_->setStyleSheet(QStringLiteral("color: #505050;"));
    plotOrMessage_ = new QStackedWidget;
    plotOrMessage_->addWidget(plot_);
    plotOrMessage_->addWidget(message_);
    plotOrMessage_->addWidget(waiting_);
    plotOrMessage_->setCurrentWidget(waiting_);

    return plotOrMessage_;
}

// Beside the line's chart, in the same plot, so that one image holds both. Its grid: the
// circles of constant resistance and the arcs of constant reactance at 10, 25, 50, 100 and
// 250 Ω, the tuner's region beneath them, each frequency's trace above.
void CourbesImpedanceTab::CreateSmithChart() {
    auto* column = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(0, 1, column);
    smithColumn_ = column;
    auto* title = new QCPTextElement(plot_, QString::fromUtf8("Abaque de Smith (50 Ω)"));
    column->addElement(0, 0, title);
    smithRect_ = new QCPAxisRect(plot_, true);
    column->addElement(1, 0, smithRect_);
    column->setRowStretchFactor(0, 0.001);
    for (QCPAxis* axis : smithRect_->axes()) {
        axis->setVisible(false);
        axis->setRange(-kSmithReachUp, kSmithReachUp);
        axis->grid()->setVisible(false);
    }
    smithRect_->setAutoMargins(QCP::msNone);
    smithRect_->setMargins(QMargins(4, 4, 4, 4));
    smithRect_->setRangeDrag(Qt::Orientations());
    smithRect_->setRangeZoom(Qt::Orientations());
    QCPAxis* x = smithRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = smithRect_->axis(QCPAxis::atLeft);

    smithRegion_ = new QCPColorMap(x, y);
    smithRegion_->setLayer(QStringLiteral("beneath"));
    smithRegion_->setInterpolate(true);
    QCPColorGradient region;
    region.clearColorStops();
    region.setColorStopAt(0.0, QColor(70, 110, 200, 0));
    region.setColorStopAt(1.0, QColor(70, 110, 200, 60));
    smithRegion_->setGradient(region);
    smithRegion_->setDataRange(QCPRange(0.0, 1.0));
    smithRegion_->setName(QString::fromUtf8("Ce que le coupleur accorde"));

    const auto gridCurve = [&](const Polyline& points, const QPen& pen) {
        auto* curve = new QCPCurve(x, y);
        curve->setLayer(QStringLiteral("beneath"));
        curve->setPen(pen);
        curve->setSelectable(QCP::stNone);
        SetPoints(*curve, points);
    };
    const QPen rim(QColor(120, 120, 120), 1.2);
    const QPen grid(QColor(200, 200, 200), 0.8);
    gridCurve(ConstantResistanceCircle(0.0), rim);
    gridCurve({{-1.0, 0.0}, {1.0, 0.0}}, grid);
    for (const double value : kSmithGridValues) {
        gridCurve(ConstantResistanceCircle(value), grid);
        gridCurve(ConstantReactanceArc(value), grid);
        gridCurve(ConstantReactanceArc(-value), grid);
        const QString ohms = Utf8(ShortNumber(value * kSmithReference));
        const PlanePoint onAxis = SmithPointOf({value * kSmithReference, 0.0});
        SmithLabel(*plot_, *smithRect_, ohms, {onAxis.x, onAxis.y + 0.01},
                   Qt::AlignLeft | Qt::AlignBottom);
        for (const double sign : {1.0, -1.0}) {
            const PlanePoint rim = SmithPointOf({0.0, sign * value * kSmithReference});
            // Outward from the rim, away from the chart.
            const Qt::Alignment across = rim.x > 0.35    ? Qt::AlignLeft
                                         : rim.x < -0.35 ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
            const Qt::Alignment upDown = sign > 0 ? Qt::AlignBottom : Qt::AlignTop;
            SmithLabel(*plot_, *smithRect_,
                       (sign > 0 ? QStringLiteral("+j") : QString::fromUtf8("−j")) + ohms,
                       {rim.x * 1.02, rim.y * 1.02}, across | upDown);
        }
    }
}

// The pointer's line and each frequency's point on the Smith chart live on a layer of
// their own, so that moving the pointer redraws them alone and never the curves.
void CourbesImpedanceTab::CreateReadout() {
    readoutLayer_ = AddReadoutLayer(*plot_);
    checkedLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(0, 0, 160), 2));
    pointerLine_ = VerticalLine(*plot_, *lineRect_, QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    for (QCPAbstractItem* item :
         std::initializer_list<QCPAbstractItem*>{checkedLine_, pointerLine_}) {
        item->setLayer(readoutLayer_);
    }
}

QWidget* CourbesImpedanceTab::CreateTables() {
    check_ = new QLabel;
    check_->setObjectName(QStringLiteral("impedanceCheck"));
    check_->setWordWrap(true);
    check_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rangeRows_ = new RangeTableModel(this);
    rangeRows_->SetHeaders({QString(), QString(), QString(), QString::fromUtf8("± (m)"),
                            QString::fromUtf8("Plus juste"), QString::fromUtf8("Marge")});
    ranges_ = new QTableView;
    ranges_->setObjectName(QStringLiteral("impedanceRanges"));
    ranges_->setAccessibleName(
        QString::fromUtf8("Plages où le coupleur accorde toutes les fréquences"));
    ranges_->setModel(rangeRows_);
    ranges_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ranges_->setSelectionMode(QAbstractItemView::SingleSelection);
    ranges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ranges_->verticalHeader()->setVisible(false);
    ranges_->verticalHeader()->setDefaultSectionSize(ranges_->fontMetrics().height() + 6);
    ranges_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A whole band's name, "28000-29700 kHz", is never cut to "28000…".
    ranges_->horizontalHeader()->setSectionResizeMode(kWeakestColumn,
                                                      QHeaderView::ResizeToContents);
    ranges_->setToolTip(QString::fromUtf8(
        "Plus juste : la fréquence que le coupleur accorde avec le moins de marge au centre de "
        "la plage ; la marge dit de combien elle est à l'intérieur de ses limites (1 : sur une "
        "limite). D'une mesure, un centre suivi de « ? » peut ne plus convenir dans l'écart de "
        "la mesure."));
    connect(ranges_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (result_.analysis && index.isValid()) {
            const FullModelAnalysis& analysis = *result_.analysis;
            CheckLength(analysis.lengths[analysis.ranges[std::size_t(index.row())].centre]);
        }
    });
    auto* caption =
        new QLabel(QString::fromUtf8("Pla&ges où le coupleur accorde toutes les fréquences"));
    caption->setBuddy(ranges_);

    pointRows_ = new PointTableModel(this);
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

    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check_);
    auto* tables = new QGridLayout;
    tables->addWidget(caption, 0, 0);
    tables->addWidget(ranges_, 1, 0);
    tables->addWidget(pointCaption_, 0, 1);
    tables->addWidget(points_, 1, 1);
    tables->setColumnStretch(0, 1);
    tables->setColumnStretch(1, 1);
    layout->addLayout(tables, 1);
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
    quantity_->addItems(
        {QString::fromUtf8("|Z| au coupleur (Ω)"), QString::fromUtf8("ROS (50 Ω)")});
    layout->addWidget(progress_, 1);
    layout->addSpacing(8);
    saveImage_ = new QPushButton(QString::fromUtf8("Enregistrer l'&image…"));
    saveImage_->setObjectName(QStringLiteral("saveImpedanceImage"));
    saveImage_->setAccessibleName(QString::fromUtf8("Enregistrer l'image de l'impédance"));
    exportCsv_ = new QPushButton(QString::fromUtf8("E&xporter CSV…"));
    exportCsv_->setObjectName(QStringLiteral("exportImpedanceCsv"));
    exportCsv_->setAccessibleName(QString::fromUtf8("Exporter CSV de l'impédance"));
    for (QPushButton* button : {saveImage_, exportCsv_}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
        layout->addWidget(button);
    }
    connect(saveImage_, &QPushButton::clicked, this, &CourbesImpedanceTab::AskWhereToSaveImage);
    connect(exportCsv_, &QPushButton::clicked, this, &CourbesImpedanceTab::AskWhereToExportCsv);
    return buttons;
}

void CourbesImpedanceTab::LoadOptions() {
    const QSettings settings = ProgramSettings();
    const ImpedanceTexts defaults = DefaultImpedanceTexts();
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        fields_[i]->setText(settings.value(kFieldKeys[i], Utf8(defaults[i])).toString());
    }
    const std::string ground =
        settings.value(kGroundKey, QStringLiteral("moyen")).toString().toStdString();
    const std::optional<GroundPreset> preset = GroundPresetOfKey(ground);
    const auto choices = GroundChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].preset == preset.value_or(GroundPreset::Average)) {
            ground_->setCurrentIndex(int(i));
        }
    }
    const std::string kind = settings.value(kLineKey).toString().toStdString();
    const auto presets = LinePresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (presets[i].kind == LineKindOfKey(kind).value_or(LineKind::Ladder)) {
            line_->setCurrentIndex(int(i));
        }
    }
    balun_->setCurrentIndex(settings.value(kBalunKey).toString() == QStringLiteral("4") ? 1 : 0);
    quantity_->setCurrentIndex(
        settings.value(kQuantityKey).toString() == QStringLiteral("ros") ? 1 : 0);
    const MeasuredTexts measured;
    measurementPath_->setText(settings.value(kMeasurementKey).toString());
    measuredThrough_->setText(settings.value(kThroughKey, Utf8(measured.through)).toString());
    reflectionUncertainty_->setText(
        settings.value(kReflectionUncertaintyKey, Utf8(measured.reflectionUncertainty)).toString());
    lineImpedanceUncertainty_->setText(
        settings.value(kLineImpedanceUncertaintyKey, Utf8(measured.lineImpedanceUncertainty))
            .toString());
    source_->setCurrentIndex(settings.value(kSourceKey).toString() == QStringLiteral("mesure") ? 1
                                                                                               : 0);
    // The T when nothing was saved: the box is a guess about a T.
    const QString tunerKey = settings.value(kTunerKindKey, kTunerKindKeys[0]).toString();
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < kTunerKindKeys.size(); ++i) {
        chosen = kTunerKindKeys[i] == tunerKey ? i : chosen;
    }
    tunerKind_->setCurrentIndex(int(chosen));
    options_.network.kind = kTunerKinds[chosen];
    const NetworkTexts parts =
        NetworkPresetTexts(options_.network.kind == TunerKind::L ? TunerKind::L : TunerKind::T);
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        networkFields_[i]->setText(settings.value(kNetworkKeys[i], Utf8(parts[i])).toString());
    }
    ShowTunerFields();
}

// Nothing until the tab is first shown: the file keeps what it held.
SavedValues CourbesImpedanceTab::SavedFields() const {
    if (!built_) {
        return {};
    }
    SavedValues values;
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        values.emplace_back(kFieldKeys[i], fields_[i]->text());
    }
    const std::string_view ground = ChoiceOf(options_.antenna.ground).key;
    values.emplace_back(kGroundKey, QString::fromUtf8(ground.data(), qsizetype(ground.size())));
    const std::string_view kind = PresetOf(options_.line.kind).key;
    values.emplace_back(kLineKey, QString::fromUtf8(kind.data(), qsizetype(kind.size())));
    values.emplace_back(
        kBalunKey, options_.balun == Balun::FourToOne ? QStringLiteral("4") : QStringLiteral("1"));
    values.emplace_back(kQuantityKey, quantity_->currentIndex() == 1 ? QStringLiteral("ros")
                                                                     : QStringLiteral("impedance"));
    values.emplace_back(kSourceKey,
                        UsesMeasurement() ? QStringLiteral("mesure") : QStringLiteral("nec2"));
    values.emplace_back(kMeasurementKey, measurementPath_->text());
    values.emplace_back(kThroughKey, measuredThrough_->text());
    values.emplace_back(kReflectionUncertaintyKey, reflectionUncertainty_->text());
    values.emplace_back(kLineImpedanceUncertaintyKey, lineImpedanceUncertainty_->text());
    values.emplace_back(kTunerKindKey,
                        kTunerKindKeys[std::size_t(std::max(tunerKind_->currentIndex(), 0))]);
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        values.emplace_back(kNetworkKeys[i], networkFields_[i]->text());
    }
    return values;
}

// A text that does not read keeps the value last read from its field, and says why below.
void CourbesImpedanceTab::ReadFields() {
    ImpedanceTexts texts;
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        texts[i] = fields_[i]->text().toStdString();
    }
    const ImpedanceHints hints = ReadImpedanceTexts(texts, options_);
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        hints_[i]->setText(hints[i].empty() ? QString()
                                            : QString::fromUtf8(kFieldNames[i]) +
                                                  QStringLiteral(" : ") + Utf8(hints[i]));
        hints_[i]->setVisible(!hints[i].empty());
    }
    options_.antenna.ground =
        GroundChoices()[std::size_t(std::max(ground_->currentIndex(), 0))].preset;
    options_.line.kind = LinePresets()[std::size_t(std::max(line_->currentIndex(), 0))].kind;
    options_.balun = balun_->currentIndex() == 1 ? Balun::FourToOne : Balun::OneToOne;
    if (tunerKind_ == nullptr || !options_.network.IsNetwork()) {
        for (QLabel* hint : networkHints_) {
            if (hint != nullptr) {
                hint->setVisible(false);
            }
        }
        return;
    }
    NetworkTexts networkTexts;
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        networkTexts[i] = networkFields_[i]->text().toStdString();
    }
    const NetworkHints networkHints = ReadNetworkTexts(networkTexts, options_.network);
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        networkHints_[i]->setText(networkHints[i].empty()
                                      ? QString()
                                      : QString::fromUtf8(kNetworkNames[i]) +
                                            QStringLiteral(" : ") + Utf8(networkHints[i]));
        networkHints_[i]->setVisible(!networkHints[i].empty());
    }
}

// An empty field stands for the preset's value, which it shows greyed.
void CourbesImpedanceTab::ShowPresetPlaceholders() {
    const LinePreset& preset = PresetOf(options_.line.kind);
    fields_[IndexOf(ImpedanceField::LineImpedance)]->setPlaceholderText(
        Utf8(ShortNumber(preset.impedance)));
    fields_[IndexOf(ImpedanceField::LineLoss)]->setPlaceholderText(
        Utf8(ShortNumber(preset.loss.TotalDb(kCustomLossMhz))));
}

// The antenna's fields wait for a pause in the typing, as nec2c follows them; the line, the
// balun and the tuner only redraw, at once.
void CourbesImpedanceTab::OptionChanged(bool antenna, bool typing) {
    ReadFields();
    emit optionsChanged();
    if (antenna && typing) {
        typingPause_->start(kTypingPauseMs);
    } else {
        redraw_->start(0);
    }
}

void CourbesImpedanceTab::Follow(const MainInputs& inputs, const CourbesOptions& options) {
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
    behind_ = true;
}

void CourbesImpedanceTab::showEvent(QShowEvent* event) {
    if (!built_) {
        Build();
    }
    QWidget::showEvent(event);
    if (behind_) {
        Recalculate();
    }
}

bool CourbesImpedanceTab::IsCalculating() const {
    if (!built_ || !isVisible() || !inputs_) {
        return false;
    }
    return behind_ || typingPause_->isActive() || redraw_->isActive() || calculation_->IsBusy();
}

void CourbesImpedanceTab::Recalculate() {
    if (!inputs_) {
        return;
    }
    behind_ = false;
    typingPause_->stop();
    redraw_->stop();
    note_->setVisible(courbesOptions_.uncertainty.wire != 0.0);
    if (!result_.analysis) {
        plotOrMessage_->setCurrentWidget(waiting_);
    }
    const ImpedanceResolution resolution{SmithPixels(), SeriesBuckets()};
    if (!UsesMeasurement()) {
        calculation_->Calculate(ImpedanceRequest(*inputs_, courbesOptions_, options_), resolution);
    } else if (!loaded_.measurement) {
        ImpedanceRequestOrError unread;
        unread.error = loaded_.error;
        calculation_->Calculate(unread, resolution);
    } else {
        calculation_->Calculate(ImpedanceRequest(*inputs_, courbesOptions_, options_), resolution,
                                MeasuredSourceNow());
    }
}

void CourbesImpedanceTab::ShowResult(const ImpedanceResult& result) {
    result_ = result;
    regionCells_.clear();
    if (!result_.analysis) {
        ShowError(Utf8(result_.error));
        emit resultShown();
        return;
    }
    plotOrMessage_->setCurrentWidget(plot_);
    recommendation_->setText(Utf8(result_.recommendation));
    // A network's weakest frequency is the one that loses most.
    const bool network = result_.analysis->network.IsNetwork();
    rangeRows_->SetHeaders({QString(), QString(), QString(), QString::fromUtf8("± (m)"),
                            QString::fromUtf8(network ? "Pire" : "Plus juste"),
                            QString::fromUtf8(network ? "Pertes (dB)" : "Marge")});
    ShowRangeRows(*rangeRows_, *ranges_, result_.rows);
    saveImage_->setEnabled(true);
    exportCsv_->setEnabled(true);
    DrawResult();
    if (checkedLength_) {
        CheckLength(*checkedLength_);
    } else {
        check_->setText(QString::fromUtf8(
            "Un clic sur le graphique vérifie une ligne déjà coupée à cette longueur."));
        ShowRestingPoint();
    }
    points_->resizeColumnsToContents();
    emit resultShown();
}

void CourbesImpedanceTab::ShowError(const QString& message) {
    message_->setText(message);
    plotOrMessage_->setCurrentWidget(message_);
    recommendation_->clear();
    rangeRows_->SetRows({});
    pointRows_->SetRows({});
    pointCaption_->clear();
    check_->clear();
    saveImage_->setEnabled(false);
    exportCsv_->setEnabled(false);
}

void CourbesImpedanceTab::DrawResult() {
    const FullModelAnalysis& analysis = *result_.analysis;
    for (QCPGraph* graph : graphs_) {
        plot_->removeGraph(graph);
    }
    for (QCPCurve* curve : smithTraces_) {
        plot_->removePlottable(curve);
    }
    for (QCPCurve* curve : smithMarks_) {
        plot_->removePlottable(curve);
    }
    graphs_.clear();
    smithTraces_.clear();
    smithMarks_.clear();
    plot_->legend->clearItems();

    QCPAxis* smithX = smithRect_->axis(QCPAxis::atBottom);
    QCPAxis* smithY = smithRect_->axis(QCPAxis::atLeft);
    legendCurves_.clear();
    summary_->setName(QString::number(result_.request->columns.size()) +
                      QString::fromUtf8(" fréquences : survolez le graphique pour lire chacune"));
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const std::size_t column = analysis.frequencies[f].column;
        const FrequencyRole role = result_.roles[f];
        QPen pen(ColourOf(column),
                 role == FrequencyRole::Single || role == FrequencyRole::Centre ? 1.6 : 1.2);
        pen.setStyle(StyleOf(role));
        QCPGraph* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        graph->setPen(pen);
        graph->setName(Utf8(role == FrequencyRole::Single || role == FrequencyRole::Centre
                                ? ColumnTitle(result_.request->columns[column])
                                : result_.titles[f]));
        if (role == FrequencyRole::Single || role == FrequencyRole::Centre) {
            legendCurves_.push_back(graph);
        }
        graphs_.push_back(graph);

        auto* trace = new QCPCurve(smithX, smithY);
        // Solid on the chart, where dashes would break on a coil of short segments; a whole
        // band's edges fainter than its centre.
        QColor traceColour = ColourOf(column);
        traceColour.setAlpha(role == FrequencyRole::Single || role == FrequencyRole::Centre ? 255
                                                                                            : 110);
        trace->setPen(QPen(traceColour, 1.0));
        trace->setName(Utf8(result_.titles[f]));
        SetPoints(*trace, result_.drawing->smithTraces[f]);
        smithTraces_.push_back(trace);

        auto* mark = new QCPCurve(smithX, smithY);
        mark->setLayer(readoutLayer_);
        mark->setLineStyle(QCPCurve::lsNone);
        mark->setScatterStyle(QCPScatterStyle(
            QCPScatterStyle::ssDisc, ColourOf(column), Qt::white,
            role == FrequencyRole::Single || role == FrequencyRole::Centre ? 8 : 6));
        mark->setVisible(false);
        smithMarks_.push_back(mark);
    }
    shade_->addToLegend();
    if (result_.measured) {
        uncertainShade_->addToLegend();
        SetPoints(*measuredDots_, result_.measuredPoints);
    }
    uncertainShade_->setVisible(result_.measured);
    measuredDots_->setVisible(result_.measured);
    DrawTunerRange();
    FitLegend();
    DrawSmithRegion();

    if (analysis.recommended) {
        const double centre = analysis.lengths[analysis.ranges[*analysis.recommended].centre];
        PlaceVertical(*recommendedLine_, centre);
        recommendedLabel_->position->setCoords(centre, 0.0);
        recommendedLabel_->setText(QString::fromUtf8("Conseillée : ") +
                                   Utf8(FrenchDecimal(centre, 1)) + QStringLiteral(" m"));
        recommendedLabel_->setVisible(true);
    } else {
        recommendedLine_->setVisible(false);
        recommendedLabel_->setVisible(false);
    }
    pointerLine_->setVisible(false);
    ShowWholeLine();
}

// |Z| outside the band from R min to √(R max² + X max²) is beyond the tuner whatever the
// phase; inside it, R and X decide, as the Smith chart shows. In SWR, the limit if given.
void CourbesImpedanceTab::DrawTunerRange() {
    const TunerLimits& limits = result_.analysis->limits;
    const bool swr = quantity_->currentIndex() == 1;
    const double end = std::max(result_.maxLength, 1.0);
    const auto across = [end](QCPGraph& graph, double value) {
        SetPoints(graph, {{0.0, value}, {end, value}});
    };
    rangeHigh_->removeFromLegend();
    double bottom = 0.0;
    double top = 0.0;
    if (swr) {
        plot_->yAxis->setLabel(QStringLiteral("ROS (50 Ω)"));
        const bool limited = limits.swrMax.has_value();
        rangeLow_->setVisible(limited);
        rangeHigh_->setVisible(limited);
        if (limited) {
            across(*rangeLow_, 1.0);
            across(*rangeHigh_, *limits.swrMax);
            rangeHigh_->setName(QString::fromUtf8("Coupleur : ROS ≤ ") +
                                Utf8(ShortNumber(*limits.swrMax)));
            rangeHigh_->addToLegend();
        }
        bottom = 1.0;
        top = std::max({double(result_.drawing->swrSpan[1]), limits.swrMax.value_or(1.0), 10.0});
        top = std::min(top * 1.3, 1e5);
    } else if (result_.analysis->network.IsNetwork()) {
        // What a network matches depends on the phase as much as on |Z|: the Smith chart shows it.
        plot_->yAxis->setLabel(MagnitudeAxisTitle());
        rangeLow_->setVisible(false);
        rangeHigh_->setVisible(false);
        bottom = std::clamp(double(result_.drawing->magnitudeSpan[0]) / 1.5, 0.1, 1e5);
        top = std::clamp(double(result_.drawing->magnitudeSpan[1]) * 1.5, bottom * 10.0, 1e7);
    } else {
        plot_->yAxis->setLabel(MagnitudeAxisTitle());
        const double highest = std::hypot(limits.rMax, limits.xMax);
        rangeLow_->setVisible(true);
        rangeHigh_->setVisible(true);
        across(*rangeLow_, std::max(limits.rMin, 1e-3));
        across(*rangeHigh_, highest);
        rangeHigh_->setName(QString::fromUtf8("Coupleur : |Z| ") + Utf8(ShortNumber(limits.rMin)) +
                            QString::fromUtf8(" à ") + Utf8(ShortNumber(std::round(highest))) +
                            QString::fromUtf8(" Ω"));
        rangeHigh_->addToLegend();
        bottom =
            std::min(double(result_.drawing->magnitudeSpan[0]), std::max(limits.rMin, 1.0)) / 1.5;
        top = std::max(double(result_.drawing->magnitudeSpan[1]), highest) * 1.5;
        bottom = std::clamp(bottom, 0.1, 1e5);
        top = std::clamp(top, bottom * 10.0, 1e7);
    }
    plot_->yAxis->setRange(bottom, top);
}

// The box's region, or the network's at the frequency the pointer is nearest, made once per
// frequency and result.
void CourbesImpedanceTab::DrawSmithRegion() {
    const FullModelAnalysis& analysis = *result_.analysis;
    const TunerLimits& limits = analysis.limits;
    std::size_t cellsAcross = kSmithRegionCells;
    const std::vector<double>* cells = nullptr;
    std::vector<double> boxCells;
    if (analysis.network.IsNetwork() && !analysis.frequencies.empty()) {
        regionCells_.resize(analysis.frequencies.size());
        regionFrequency_ = std::min(regionFrequency_, analysis.frequencies.size() - 1);
        cellsAcross = NetworkRegionSize(analysis.network);
        std::vector<double>& made = regionCells_[regionFrequency_];
        if (made.empty()) {
            made = NetworkRegionCells(analysis.network,
                                      analysis.frequencies[regionFrequency_].khz / 1000.0, limits,
                                      cellsAcross);
        }
        cells = &made;
        smithRegion_->setName(QString::fromUtf8("Ce que le réseau accorde à ") +
                              Utf8(result_.titles[regionFrequency_]));
    } else {
        const SmithRegionLimits region{limits.rMin, limits.rMax, limits.xMax, limits.swrMax};
        boxCells = SmithRegionCells(region, kSmithRegionCells);
        cells = &boxCells;
        smithRegion_->setName(QString::fromUtf8("Ce que le coupleur accorde"));
    }
    const int size = int(cellsAcross);
    const double half = 1.0 / double(cellsAcross);
    auto* data = new QCPColorMapData(size, size, QCPRange(-1.0 + half, 1.0 - half),
                                     QCPRange(-1.0 + half, 1.0 - half));
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            data->setCell(column, row,
                          (*cells)[std::size_t(row) * cellsAcross + std::size_t(column)]);
        }
    }
    smithRegion_->setData(data, false);
}

// The frequency whose curve passes nearest the pointer's height at the sample, on the
// chart's logarithmic axis.
std::size_t CourbesImpedanceTab::FrequencyNearPointer(std::size_t sample, double y) const {
    const bool swr = quantity_->currentIndex() == 1;
    const auto& values = swr ? result_.drawing->swrs : result_.drawing->magnitudes;
    std::size_t nearest = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t f = 0; f < values.size(); ++f) {
        if (sample < values[f].size() && y > 0.0) {
            const double distance = std::fabs(std::log(double(values[f][sample]) / y));
            if (distance < closest) {
                closest = distance;
                nearest = f;
            }
        }
    }
    return nearest;
}

void CourbesImpedanceTab::ShowWholeLine() {
    ShowWholeLineOn(*plot_, result_.maxLength, [this] { DrawSeries(); });
}

void CourbesImpedanceTab::KeepLengthAxisWithinLine(double lower, double upper) {
    if (const std::optional<QCPRange> within =
            LengthRangeWithinLine(lower, upper, result_.maxLength)) {
        plot_->xAxis->setRange(within->lower, within->upper);  // comes back here, within bounds
        return;
    }
    DrawSeries();
}

void CourbesImpedanceTab::DrawSeries() {
    if (!result_.analysis) {
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    const QCPRange range = plot_->xAxis->range();
    const std::size_t buckets = SeriesBuckets();
    const double metresPerPixel = range.size() / std::max(lineRect_->width(), 100);
    // From a measurement, the lengths whose verdict its uncertainty may change are lighter.
    const std::vector<MatchRun> suiting =
        result_.measured ? result_.certainRuns : analysis.SampleRuns();
    SetPoints(*shade_, RunShade(analysis.lengths, suiting, 1.0, metresPerPixel));
    SetPoints(*uncertainShade_,
              RunShade(analysis.lengths, result_.uncertainRuns, 1.0, metresPerPixel));
    const bool swr = quantity_->currentIndex() == 1;
    const ImpedanceDrawing& drawing = *result_.drawing;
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
            SetPoints(*graphs_[f],
                      ReduceDrawnSeries(analysis, swr ? drawing.swrs[f] : drawing.magnitudes[f],
                                        range.lower, range.upper, buckets));
        }
        QCPGraph& graph = *graphs_[f];
        const FrequencyRole role = result_.roles[f];
        graph.setAntialiased(!dense &&
                             (role == FrequencyRole::Single || role == FrequencyRole::Centre));
        QPen pen = graph.pen();
        pen.setStyle(dense ? Qt::SolidLine : StyleOf(result_.roles[f]));
        graph.setPen(pen);
    }
    // Beside its line rather than cut by the chart's edge.
    if (recommendedLabel_->visible()) {
        const double x = plot_->xAxis->coordToPixel(recommendedLabel_->position->key());
        const double room =
            QFontMetrics(recommendedLabel_->font()).horizontalAdvance(recommendedLabel_->text()) +
            12.0;
        const bool right = x + room > lineRect_->rect().right();
        recommendedLabel_->setPositionAlignment((right ? Qt::AlignRight : Qt::AlignLeft) |
                                                Qt::AlignTop);
    }
}

// Round whatever the rect's shape: the axis that has room is widened. The reactances'
// labels stand out to the left and the right of the rim.
void CourbesImpedanceTab::FitSmithSquare() {
    QCPAxis* x = smithRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = smithRect_->axis(QCPAxis::atLeft);
    if (smithRect_->width() * kSmithReachUp >= smithRect_->height() * kSmithReachAcross) {
        y->setRange(-kSmithReachUp, kSmithReachUp);
        x->setScaleRatio(y, 1.0);
    } else {
        x->setRange(-kSmithReachAcross, kSmithReachAcross);
        y->setScaleRatio(x, 1.0);
    }
}

// The line chart's share of the plot, in device-independent pixels, before it is laid out.
std::size_t CourbesImpedanceTab::SeriesBuckets() const {
    return std::size_t(std::max(plot_->width() * 3 / 5, 200));
}

std::size_t CourbesImpedanceTab::SmithPixels() const {
    return std::size_t(std::max(std::min(plot_->width() * 2 / 5, plot_->height()), 200));
}

void CourbesImpedanceTab::ShowPointAt(std::optional<std::size_t> sample, PointKind kind) {
    if (!result_.analysis || !sample) {
        pointRows_->SetRows({});
        pointCaption_->setText(
            QString::fromUtf8("Survolez le graphique pour lire chaque fréquence."));
        for (QCPCurve* mark : smithMarks_) {
            mark->setVisible(false);
        }
        readoutLayer_->replot();
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    std::vector<PointRow> rows = PointRows(analysis, *sample);
    for (std::size_t f = 0; f < rows.size() && f < smithMarks_.size(); ++f) {
        smithMarks_[f]->setData({0.0}, {rows[f].smith.x}, {rows[f].smith.y});
        smithMarks_[f]->setVisible(true);
    }
    const char* what = kind == PointKind::Pointer   ? " m, sous le pointeur :"
                       : kind == PointKind::Checked ? " m, la ligne vérifiée :"
                                                    : " m, la longueur conseillée :";
    pointCaption_->setText(QString::fromUtf8("À ") +
                           Utf8(FrenchDecimal(analysis.lengths[*sample], 1)) +
                           QString::fromUtf8(what));
    pointRows_->SetRows(std::move(rows));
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
        ShowPointAt(NearestImpedanceSample(analysis, *checkedLength_), PointKind::Checked);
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
    const std::size_t sample = NearestImpedanceSample(analysis, plot_->xAxis->pixelToCoord(at.x()));
    PlaceVertical(*pointerLine_, analysis.lengths[sample]);
    if (analysis.network.IsNetwork()) {
        const std::size_t frequency =
            FrequencyNearPointer(sample, plot_->yAxis->pixelToCoord(at.y()));
        if (frequency != regionFrequency_) {
            regionFrequency_ = frequency;
            DrawSmithRegion();
            plot_->replot();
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

// The Smith chart a little wider than the plot is high, for the labels beside its rim, but
// never more than nearly half of it; the legend in as many columns as the curves' width holds.
void CourbesImpedanceTab::FitLayout() {
    const int smithWidth = std::clamp(plot_->height() * 6 / 5, 160, plot_->width() * 9 / 20);
    smithColumn_->setMinimumSize(smithWidth, 0);
    smithColumn_->setMaximumSize(smithWidth, QWIDGETSIZE_MAX);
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
    const int room = plot_->width() - smithColumn_->minimumSize().width() - 20;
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
    constexpr int kEntrySpacing = 12;
    int widest = 100;
    int entryHeight = 0;
    for (int i = 0; i < plot_->legend->itemCount(); ++i) {
        if (const QCPAbstractLegendItem* item = plot_->legend->item(i)) {
            widest = std::max(widest, item->minimumOuterSizeHint().width());
            entryHeight = std::max(entryHeight, item->minimumOuterSizeHint().height());
        }
    }
    const int columns = std::max(1, room / (widest + kEntrySpacing));
    plot_->legend->setWrap(columns);
    const int rows = (plot_->legend->itemCount() + columns - 1) / columns;
    return rows * entryHeight <= plot_->height() * 2 / 5;
}

void CourbesImpedanceTab::CheckLength(double length) {
    if (!result_.analysis) {
        return;
    }
    const FullModelAnalysis& analysis = *result_.analysis;
    const std::size_t sample = NearestImpedanceSample(analysis, length);
    checkedLength_ = length;
    check_->setText(Utf8(ImpedanceCheckText(analysis, sample)));
    PlaceVertical(*checkedLine_, analysis.lengths[sample]);
    if (!pointerLine_->visible()) {
        ShowPointAt(sample, PointKind::Checked);
    }
    readoutLayer_->replot();
}

// Every file this tab writes goes through the windows' save path, as the other tabs' do.
bool CourbesImpedanceTab::SaveImage(const QString& path) {
    return SavePlotImage(*plot_, path, kTitle, errorReporter_);
}

bool CourbesImpedanceTab::ExportCsv(const QString& path) {
    if (!result_.analysis) {
        return false;
    }
    if (result_.measured) {
        return ExportCsvText(this, errorReporter_, path, [this] {
            MeasuredModelAnalysis measured;
            measured.model = *result_.analysis;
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

void CourbesImpedanceTab::AskWhereToSaveImage() {
    AskWhereToSavePlotImage(*plot_, kTitle, QStringLiteral("impedance-coupleur.png"),
                            errorReporter_);
}

void CourbesImpedanceTab::AskWhereToExportCsv() {
    const QString path = AskWhereToSave(this, errorReporter_, QStringLiteral("Exporter CSV"),
                                        QStringLiteral("impedance-coupleur.csv"), CsvFormats());
    if (!path.isEmpty()) {
        ExportCsv(path);
    }
}

}  // namespace levy::window
