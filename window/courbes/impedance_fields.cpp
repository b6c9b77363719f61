// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/impedance_fields.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "window/courbes/flow_layout.h"
#include "window/courbes/plot_helpers.h"
#include "window/courbes/saved_options.h"
#include "window/file_saving.h"
#include "window/longest_text.h"

namespace levy::window {
namespace {

// As long as a path the system takes.
constexpr int kLongestPathText = 4096;
// Named after the command line's options.
const QString kGroundKey = QStringLiteral("courbes/sol");
const QString kLineKey = QStringLiteral("courbes/ligne");
const QString kBalunKey = QStringLiteral("courbes/balun");
const QString kSourceKey = QStringLiteral("courbes/source_antenne");
const QString kMeasurementKey = QStringLiteral("courbes/mesure");
const QString kThroughKey = QStringLiteral("courbes/mesure_au_bout");
const QString kReflectionUncertaintyKey = QStringLiteral("courbes/ecart_mesure");
const QString kLineImpedanceUncertaintyKey = QStringLiteral("courbes/ecart_impedance_ligne");
const FileFormats kTouchstoneFormats = {
    {QStringLiteral("Mesure Touchstone"), {QStringLiteral("s1p"), QStringLiteral("s2p")}}};
const QString kTunerKindKey = QStringLiteral("courbes/coupleur");
const std::array<QString, present::kNetworkFieldCount> kNetworkKeys = {
    QStringLiteral("courbes/reseau_c_min"),     QStringLiteral("courbes/reseau_c_max"),
    QStringLiteral("courbes/reseau_l_min"),     QStringLiteral("courbes/reseau_l_max"),
    QStringLiteral("courbes/q_self"),           QStringLiteral("courbes/q_condensateurs"),
    QStringLiteral("courbes/puissance"),        QStringLiteral("courbes/tension_max_condensateurs"),
    QStringLiteral("courbes/tension_max_self"), QStringLiteral("courbes/courant_max_self"),
};
const std::array<const char*, present::kNetworkFieldCount> kNetworkNames = {
    "C min",
    "C max",
    "L min",
    "L max",
    "Q de la self",
    "Q des condensateurs",
    "Puissance",
    "Tenue des condensateurs",
    "Tenue de la self",
    "Courant de la self",
};
const std::array<const char*, present::kNetworkFieldCount> kNetworkObjectNames = {
    "networkCMin", "networkCMax", "networkLMin",     "networkLMax",       "coilQ",
    "capacitorQ",  "power",       "capacitorRating", "coilVoltageRating", "coilCurrentRating",
};
// The selector's order, and the keys the settings keep them by.
constexpr std::array<TunerKind, 3> kTunerKinds = {TunerKind::T, TunerKind::L, TunerKind::Box};
const std::array<QString, 3> kTunerKindKeys = {QStringLiteral("t"), QStringLiteral("l"),
                                               QStringLiteral("rx")};
const std::array<QString, present::kImpedanceFieldCount> kFieldKeys = {
    QStringLiteral("courbes/diametre_fil"),    QStringLiteral("courbes/hauteur"),
    QStringLiteral("courbes/impedance_ligne"), QStringLiteral("courbes/pertes_ligne"),
    QStringLiteral("courbes/coupleur_r_min"),  QStringLiteral("courbes/coupleur_r_max"),
    QStringLiteral("courbes/coupleur_x_max"),  QStringLiteral("courbes/ros_max"),
    QStringLiteral("courbes/pertes_max"),
};
// What each field's hint is prefixed with, below the fields.
const std::array<const char*, present::kImpedanceFieldCount> kFieldNames = {
    "Diamètre du fil", "Hauteur", "Z0",      "Pertes de la ligne", "R min",
    "R max",           "|X| max", "ROS max", "Pertes max",
};

const char* FieldObjectName(present::ImpedanceField field) {
    constexpr std::array<const char*, present::kImpedanceFieldCount> kNames = {
        "wireDiameter", "antennaHeight", "lineImpedance", "lineLoss", "tunerRMin",
        "tunerRMax",    "tunerXMax",     "swrMax",        "lossMax",
    };
    return kNames[present::IndexOf(field)];
}

}  // namespace

ImpedanceFields::ImpedanceFields(QWidget* parent) : QWidget(parent) {
    readingPool_.setMaxThreadCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateFields());
    layout->addWidget(CreateHints());

    LoadOptions();
    ReadFields();
    ReadMeasuredFields();
    ShowPresetPlaceholders();
    if (UsesMeasurement()) {
        StartReading(false);
    }
    ShowSource();
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
        const bool antenna = i == present::IndexOf(present::ImpedanceField::WireDiameter) ||
                             i == present::IndexOf(present::ImpedanceField::Height);
        connect(fields_[i], &QLineEdit::textChanged, this,
                [this, antenna] { OptionChanged(antenna, true); });
    }
    for (QLineEdit* field : networkFields_) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            ShowRatingsPreset();
            OptionChanged(false, true);
        });
    }
    connect(ratingsPreset_, &QComboBox::activated, this, &ImpedanceFields::RatingsPresetChosen);
    connect(tunerKind_, &QComboBox::currentIndexChanged, this, &ImpedanceFields::TunerKindChosen);
    connect(ground_, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(true, false); });
    connect(line_, &QComboBox::currentIndexChanged, this, [this] {
        OptionChanged(false, false);
        ShowPresetPlaceholders();
    });
    connect(balun_, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(false, false); });
    connect(source_, &QComboBox::currentIndexChanged, this, &ImpedanceFields::SourceChanged);
    connect(measurementPath_, &QLineEdit::editingFinished, this, [this] {
        if (measurementPath_->text() != loadedPath_) {
            ReadMeasurementFile();
        }
    });
    connect(rereadMeasurement_, &QPushButton::clicked, this, &ImpedanceFields::ReadMeasurementFile);
    for (QLineEdit* field : {measuredThrough_, reflectionUncertainty_, lineImpedanceUncertainty_}) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            ReadMeasuredFields();
            emit changed(false);
        });
    }
}

QWidget* ImpedanceFields::CreateFields() {
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    auto* antenna = new FlowLayout;
    AddSourceChoice(*antenna);
    AddField(*antenna, present::ImpedanceField::WireDiameter, "&Diamètre du fil (mm)",
             "Diamètre du fil (mm)");
    AddField(*antenna, present::ImpedanceField::Height, "&Hauteur (m)", "Hauteur de l'antenne (m)");
    ground_ = AddChoice(*antenna, "&Sol", "Sol sous l'antenne", "ground");
    // A caption and its field are one group: the group stands aside for a measurement.
    antennaControls_ = {
        fields_[present::IndexOf(present::ImpedanceField::WireDiameter)]->parentWidget(),
        fields_[present::IndexOf(present::ImpedanceField::Height)]->parentWidget(),
        ground_->parentWidget()};
    for (const GroundChoice& choice : GroundChoices()) {
        ground_->addItem(QString::fromUtf8(choice.title.data(), qsizetype(choice.title.size())));
    }

    auto* line = new FlowLayout;
    line_ = AddChoice(*line, "Lign&e", "Ligne", "linePreset");
    for (const LinePreset& preset : LinePresets()) {
        line_->addItem(QString::fromUtf8(preset.title.data(), qsizetype(preset.title.size())));
    }
    AddField(*line, present::ImpedanceField::LineImpedance, "&Z0 (Ω)", "Impédance de la ligne (Ω)");
    AddField(*line, present::ImpedanceField::LineLoss, "Pertes à &10 MHz (dB/100 m)",
             "Pertes de la ligne à 10 MHz (dB par 100 m)");
    balun_ = AddChoice(*line, "Balu&n", "Balun", "balun");
    for (const present::BalunChoice& choice : present::BalunChoices()) {
        balun_->addItem(Utf8(std::string(choice.title)));
    }
    balun_->setToolTip(QString::fromUtf8(
        "1:1 et 4:1 : idéaux, sans pertes ; ferrite : un balun réel (1:1 courant, 2000 µH, Q 1 ; "
        "4:1 tension, 200 µH, Q 1,5), dont les pertes propres s'ajoutent à celles de la ligne."));

    auto* tuner = new FlowLayout;
    tunerKind_ = AddChoice(*tuner, "T&ype de coupleur", "Type de coupleur", "tunerKind");
    tunerKind_->addItems({QString::fromUtf8("Réseau en T"), QString::fromUtf8("Boîte en L"),
                          QString::fromUtf8("Plage R/X")});
    tunerKind_->setToolTip(QString::fromUtf8(
        "T manuel : 20–250 pF, 0,2–25 µH, Q 100 ; boîte automatique en L : 0–8,5 µH, 0–1300 pF "
        "par relais, ROS 1,5 au plus ; plage R/X : ce que vous savez de votre coupleur, sans "
        "ses pertes."));
    AddField(*tuner, present::ImpedanceField::RMin, "Co&upleur : R de",
             "R minimale du coupleur (Ω)");
    AddField(*tuner, present::ImpedanceField::XMax, "|X| &jusqu'à", "|X| maximale du coupleur (Ω)");
    AddNetworkParts(*tuner);
    AddField(*tuner, present::ImpedanceField::SwrMax, "ROS &max", "ROS maximal");
    AddField(*tuner, present::ImpedanceField::LossMax, "Per&tes max (dB)", "Pertes maximales (dB)");
    fields_[present::IndexOf(present::ImpedanceField::SwrMax)]->setPlaceholderText(
        QStringLiteral("aucun"));
    fields_[present::IndexOf(present::ImpedanceField::LossMax)]->setPlaceholderText(
        QStringLiteral("aucune"));
    fields_[present::IndexOf(present::ImpedanceField::SwrMax)]->setToolTip(QString::fromUtf8(
        "Pour un coupleur automatique : le ROS qu'il sait ramener à 1. Vide : aucune limite."));
    fields_[present::IndexOf(present::ImpedanceField::LossMax)]->setToolTip(
        QString::fromUtf8("Les pertes de la ligne admises sur chaque fréquence. Vide : aucune "
                          "limite."));
    fields_[present::IndexOf(present::ImpedanceField::LineImpedance)]->setToolTip(
        QString::fromUtf8("Vide : celle de la ligne choisie."));
    fields_[present::IndexOf(present::ImpedanceField::LineLoss)]->setToolTip(QString::fromUtf8(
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
void ImpedanceFields::AddSourceChoice(FlowLayout& row) {
    source_ = AddChoice(row, "Imp&édance", "Impédance de l'antenne : calculée ou mesurée",
                        "antennaSource");
    source_->addItems({QStringLiteral("NEC-2"), QString::fromUtf8("mesurée")});
    source_->setToolTip(
        QString::fromUtf8("L'impédance de l'antenne : calculée par NEC-2, ou mesurée par un "
                          "analyseur vectoriel (fichier Touchstone .s1p ou .s2p)."));
}

void ImpedanceFields::AddMeasurementControls(FlowLayout& flow) {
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
    connect(choose, &QPushButton::clicked, this, &ImpedanceFields::ChooseMeasurementFile);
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

bool ImpedanceFields::UsesMeasurement() const {
    return source_ != nullptr && source_->currentIndex() == 1;
}

// The antenna's own fields stand aside while a measurement stands for the antenna.
void ImpedanceFields::ShowSource() {
    const bool measured = UsesMeasurement();
    for (QWidget* control : measurementControls_) {
        control->setVisible(measured);
    }
    for (QWidget* control : antennaControls_) {
        control->setVisible(!measured);
    }
    ShowMeasurementState();
}

void ImpedanceFields::SourceChanged() {
    ShowSource();
    if (UsesMeasurement() && loadedPath_ != measurementPath_->text()) {
        ReadMeasurementFile();
    }
    emit changed(false);
}

void ImpedanceFields::UseMeasurementFile(const QString& path) {
    measurementPath_->setText(path);
    source_->setCurrentIndex(1);
    ReadMeasurementFile();
}

void ImpedanceFields::ChooseMeasurementFile() {
    const QString path =
        AskWhichFileToOpen(this, QString::fromUtf8("Fichier de mesure"), kTouchstoneFormats);
    if (!path.isEmpty()) {
        UseMeasurementFile(path);
    }
}

void ImpedanceFields::ReadMeasurementFile() {
    StartReading(true);
}

// Read whole, once, off the window's thread: a file near its size limit takes seconds, and
// the file must not change between the reading and the drawing. What the tab shows stays
// until the file is read; a reading that a newer choice overtook is dropped when it ends.
// The file kept from the last session (chosenNow false) changes no option when it is read.
void ImpedanceFields::StartReading(bool chosenNow) {
    loadedPath_ = measurementPath_->text();
    const unsigned generation = ++readingGeneration_;
    if (loadedPath_.isEmpty()) {
        Read(generation, chosenNow, present::LoadMeasurement({}));  // no file: nothing to wait for
        return;
    }
    reading_ = true;
    auto* watcher = new QFutureWatcher<present::LoadedMeasurement>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, chosenNow] {
        Read(generation, chosenNow, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&readingPool_, [path = loadedPath_.toStdString()] {
        return present::LoadMeasurement(path);
    }));
    ShowMeasurementState();
}

void ImpedanceFields::Read(unsigned generation, bool chosenNow, present::LoadedMeasurement loaded) {
    if (generation != readingGeneration_) {
        return;  // overtaken by a newer choice
    }
    loaded_ = std::move(loaded);
    reading_ = false;
    ShowMeasurementState();
    if (chosenNow) {
        emit changed(false);
    } else {
        emit measurementRead();
    }
}

void ImpedanceFields::ReadMeasuredFields() {
    const present::MeasuredHints hints = present::ReadMeasuredTexts(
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

void ImpedanceFields::ShowMeasurementState() {
    const bool measured = UsesMeasurement();
    measurementState_->setVisible(measured);
    measurementHint_->setVisible(measured && !measurementHint_->text().isEmpty());
    if (!measured) {
        return;
    }
    if (reading_) {
        measurementState_->setText(QString::fromUtf8("Lecture du fichier « ") +
                                   QFileInfo(loadedPath_).fileName() + QString::fromUtf8(" »…"));
        return;
    }
    measurementState_->setText(
        loaded_.measurement ? QString::fromUtf8("Mesure lue : ") +
                                  Utf8(present::MeasurementSummary(*loaded_.measurement)) +
                                  QString::fromUtf8(" (« Relire » la relit si elle a changé).")
                            : Utf8(loaded_.error));
}

std::shared_ptr<const MeasuredSource> ImpedanceFields::MeasuredSourceNow() const {
    auto source = std::make_shared<MeasuredSource>(measuredChoice_);
    source->measurement = *loaded_.measurement;
    return source;
}

QLineEdit* ImpedanceFields::NumberField(present::ImpedanceField field, const char* accessibleName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(FieldObjectName(field)));
    edit->setAccessibleName(QString::fromUtf8(accessibleName));
    RefuseTextsLongerThan(*edit, kLongestNumberText);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7);
    fields_[present::IndexOf(field)] = edit;
    return edit;
}

// A caption and its field, which a narrow window never parts; the tuner's resistances are a
// pair, "R de … à … Ω", whose second is reached from the first.
void ImpedanceFields::AddField(FlowLayout& row, present::ImpedanceField field, const char* caption,
                               const char* accessibleName) {
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromUtf8(caption));
    QLineEdit* edit = NumberField(field, accessibleName);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    if (field == present::ImpedanceField::RMin) {
        layout->addWidget(new QLabel(QString::fromUtf8("à")));
        layout->addWidget(NumberField(present::ImpedanceField::RMax, "R maximale du coupleur (Ω)"));
        layout->addWidget(new QLabel(QString::fromUtf8("Ω")));
    } else if (field == present::ImpedanceField::XMax) {
        layout->addWidget(new QLabel(QString::fromUtf8("Ω")));
    }
    if (field == present::ImpedanceField::RMin || field == present::ImpedanceField::XMax) {
        boxWidgets_.push_back(group);
    }
    row.addWidget(group);
}

QLineEdit* ImpedanceFields::NetworkNumberField(present::NetworkField field,
                                               const char* accessibleName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(kNetworkObjectNames[present::IndexOf(field)]));
    edit->setAccessibleName(QString::fromUtf8(accessibleName));
    RefuseTextsLongerThan(*edit, kLongestNumberText);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6);
    networkFields_[present::IndexOf(field)] = edit;
    return edit;
}

// "Réseau : C de … à … pF", "L de … à … µH", "Q self … condensateurs …": the parts in three
// groups that a narrow window wraps, the first reached by the box's letter (hidden meanwhile);
// an L's minima stand at 0.
void ImpedanceFields::AddNetworkParts(FlowLayout& row) {
    const auto group =
        [this, &row](const char* caption, bool buddied,
                     std::initializer_list<std::pair<present::NetworkField, const char*>> fields,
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
          {{present::NetworkField::CMin, "C minimale du réseau (pF)"},
           {present::NetworkField::CMax, "C maximale du réseau (pF)"}},
          {"à", "pF"});
    group("L de", false,
          {{present::NetworkField::LMin, "L minimale du réseau (µH)"},
           {present::NetworkField::LMax, "L maximale du réseau (µH)"}},
          {"à", "µH"});
    group("&Q self", true,
          {{present::NetworkField::CoilQ, "Q de la self"},
           {present::NetworkField::CapacitorQ, "Q des condensateurs"}},
          {"cond."});
    group("Puissance (&W)", true,
          {{present::NetworkField::Power, "Puissance entrant dans le réseau (W)"}}, {});
    ratingsPreset_ = AddChoice(row, "Tenues des pi&èces", "Tenues des pièces", "ratingsPreset");
    ratingsPreset_->addItem(QString::fromUtf8("vos valeurs"), QString());
    for (const present::RatingsChoice& choice : present::RatingsChoices()) {
        ratingsPreset_->addItem(Utf8(std::string(choice.title)), Utf8(std::string(choice.key)));
    }
    ratingsPreset_->setToolTip(QString::fromUtf8(
        "Écrit dans les trois champs de tenue les valeurs typiques d'un T manuel à condensateurs "
        "à air ou d'une boîte en L à relais ; « vos valeurs » : celles que vous tapez."));
    networkWidgets_.push_back(ratingsPreset_->parentWidget());
    group("Tenues crête : cond.", false,
          {{present::NetworkField::CapacitorVolts, "Tension crête maximale des condensateurs (V)"},
           {present::NetworkField::CoilVolts, "Tension crête maximale de la self (V)"},
           {present::NetworkField::CoilAmps, "Courant crête maximal de la self (A)"}},
          {"V, self", "V", "A"});
    // Empty: no rating, as the command line's default.
    for (const present::NetworkField rating :
         {present::NetworkField::CapacitorVolts, present::NetworkField::CoilVolts,
          present::NetworkField::CoilAmps}) {
        networkFields_[present::IndexOf(rating)]->setPlaceholderText(QStringLiteral("aucune"));
    }
}

// The box's fields for the box, the network's for a network; an L's minima stand at 0.
void ImpedanceFields::ShowTunerFields() {
    const bool network = options_.network.IsNetwork();
    for (QWidget* widget : boxWidgets_) {
        widget->setVisible(!network);
    }
    for (QWidget* widget : networkWidgets_) {
        widget->setVisible(network);
    }
    const bool isL = options_.network.kind == TunerKind::L;
    networkFields_[present::IndexOf(present::NetworkField::CMin)]->setEnabled(!isL);
    networkFields_[present::IndexOf(present::NetworkField::LMin)]->setEnabled(!isL);
    fields_[present::IndexOf(present::ImpedanceField::LossMax)]->setToolTip(QString::fromUtf8(
        network ? "Les pertes de la ligne et du réseau ensemble, admises sur chaque fréquence. "
                  "Vide : aucune limite."
                : "Les pertes de la ligne admises sur chaque fréquence. Vide : aucune limite."));
}

// A preset's ratings written out in their three fields, then a redraw.
void ImpedanceFields::RatingsPresetChosen() {
    const std::string key = ratingsPreset_->currentData().toString().toStdString();
    if (key.empty()) {
        return;
    }
    present::NetworkTexts texts;
    present::WriteRatingsPreset(key, texts);
    for (const present::NetworkField rating :
         {present::NetworkField::CapacitorVolts, present::NetworkField::CoilVolts,
          present::NetworkField::CoilAmps}) {
        const QSignalBlocker quiet(networkFields_[present::IndexOf(rating)]);
        networkFields_[present::IndexOf(rating)]->setText(Utf8(texts[present::IndexOf(rating)]));
    }
    OptionChanged(false, false);
}

// The preset the ratings' fields hold, or "vos valeurs".
void ImpedanceFields::ShowRatingsPreset() {
    present::NetworkTexts texts;
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        texts[i] = networkFields_[i]->text().toStdString();
    }
    const int found = ratingsPreset_->findData(Utf8(std::string(present::RatingsPresetKey(texts))));
    const QSignalBlocker quiet(ratingsPreset_);
    ratingsPreset_->setCurrentIndex(std::max(found, 0));
}

// Another tuner: its preset's parts written out in the fields, then a redraw.
void ImpedanceFields::TunerKindChosen() {
    const TunerKind kind = kTunerKinds[std::size_t(std::max(tunerKind_->currentIndex(), 0))];
    options_.network.kind = kind;
    if (kind != TunerKind::Box) {
        const present::NetworkTexts preset = present::NetworkPresetTexts(kind);
        options_.network.t = {};
        options_.network.l = {};
        for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
            const QSignalBlocker quiet(networkFields_[i]);
            networkFields_[i]->setText(Utf8(preset[i]));
        }
        ShowRatingsPreset();
    }
    ShowTunerFields();
    OptionChanged(false, false);
}

QComboBox* ImpedanceFields::AddChoice(FlowLayout& row, const char* caption,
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

QWidget* ImpedanceFields::CreateHints() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
        hints_[i] = HintLabel(
            (std::string(FieldObjectName(static_cast<present::ImpedanceField>(i))) + "Hint")
                .c_str());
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
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        networkHints_[i] = HintLabel((std::string(kNetworkObjectNames[i]) + "Hint").c_str());
        layout->addWidget(networkHints_[i]);
    }
    return box;
}

void ImpedanceFields::LoadOptions() {
    const QSettings settings = ProgramSettings();
    const present::ImpedanceTexts defaults = present::DefaultImpedanceTexts();
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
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
    balun_->setCurrentIndex(
        int(present::BalunChoiceIndex(settings.value(kBalunKey).toString().toStdString())));
    const present::MeasuredTexts measured;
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
    const present::NetworkTexts parts = present::NetworkPresetTexts(
        options_.network.kind == TunerKind::L ? TunerKind::L : TunerKind::T);
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        networkFields_[i]->setText(settings.value(kNetworkKeys[i], Utf8(parts[i])).toString());
    }
    ShowRatingsPreset();
    ShowTunerFields();
}

SavedValues ImpedanceFields::SavedFields() const {
    SavedValues values;
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
        values.emplace_back(kFieldKeys[i], fields_[i]->text());
    }
    const std::string_view ground = ChoiceOf(options_.antenna.ground).key;
    values.emplace_back(kGroundKey, QString::fromUtf8(ground.data(), qsizetype(ground.size())));
    const std::string_view kind = PresetOf(options_.line.kind).key;
    values.emplace_back(kLineKey, QString::fromUtf8(kind.data(), qsizetype(kind.size())));
    values.emplace_back(
        kBalunKey,
        Utf8(std::string(
            present::BalunChoices()[std::size_t(std::max(balun_->currentIndex(), 0))].key)));
    values.emplace_back(kSourceKey,
                        UsesMeasurement() ? QStringLiteral("mesure") : QStringLiteral("nec2"));
    values.emplace_back(kMeasurementKey, measurementPath_->text());
    values.emplace_back(kThroughKey, measuredThrough_->text());
    values.emplace_back(kReflectionUncertaintyKey, reflectionUncertainty_->text());
    values.emplace_back(kLineImpedanceUncertaintyKey, lineImpedanceUncertainty_->text());
    values.emplace_back(kTunerKindKey,
                        kTunerKindKeys[std::size_t(std::max(tunerKind_->currentIndex(), 0))]);
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        values.emplace_back(kNetworkKeys[i], networkFields_[i]->text());
    }
    return values;
}

// A text that does not read keeps the value last read from its field, and says why below.
void ImpedanceFields::ReadFields() {
    present::ImpedanceTexts texts;
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
        texts[i] = fields_[i]->text().toStdString();
    }
    const present::ImpedanceHints hints = ReadImpedanceTexts(texts, options_);
    for (std::size_t i = 0; i < present::kImpedanceFieldCount; ++i) {
        hints_[i]->setText(hints[i].empty() ? QString()
                                            : QString::fromUtf8(kFieldNames[i]) +
                                                  QStringLiteral(" : ") + Utf8(hints[i]));
        hints_[i]->setVisible(!hints[i].empty());
    }
    options_.antenna.ground =
        GroundChoices()[std::size_t(std::max(ground_->currentIndex(), 0))].preset;
    options_.line.kind = LinePresets()[std::size_t(std::max(line_->currentIndex(), 0))].kind;
    const present::BalunChoice& balun =
        present::BalunChoices()[std::size_t(std::max(balun_->currentIndex(), 0))];
    options_.balun = balun.ratio;
    options_.balunCore = balun.core;
    if (tunerKind_ == nullptr || !options_.network.IsNetwork()) {
        for (QLabel* hint : networkHints_) {
            if (hint != nullptr) {
                hint->setVisible(false);
            }
        }
        return;
    }
    present::NetworkTexts networkTexts;
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        networkTexts[i] = networkFields_[i]->text().toStdString();
    }
    const present::NetworkHints networkHints =
        present::ReadNetworkTexts(networkTexts, options_.network);
    for (std::size_t i = 0; i < present::kNetworkFieldCount; ++i) {
        networkHints_[i]->setText(networkHints[i].empty()
                                      ? QString()
                                      : QString::fromUtf8(kNetworkNames[i]) +
                                            QStringLiteral(" : ") + Utf8(networkHints[i]));
        networkHints_[i]->setVisible(!networkHints[i].empty());
    }
}

// An empty field stands for the preset's value, which it shows greyed.
void ImpedanceFields::ShowPresetPlaceholders() {
    const LinePreset& preset = PresetOf(options_.line.kind);
    fields_[present::IndexOf(present::ImpedanceField::LineImpedance)]->setPlaceholderText(
        Utf8(present::ShortNumber(preset.impedance)));
    fields_[present::IndexOf(present::ImpedanceField::LineLoss)]->setPlaceholderText(
        Utf8(present::ShortNumber(preset.loss.TotalDb(kCustomLossMhz))));
}

// The antenna's fields wait for a pause in the typing, as nec2c follows them; the line, the
// balun and the tuner only redraw, at once.
void ImpedanceFields::OptionChanged(bool antenna, bool typing) {
    ReadFields();
    emit changed(antenna && typing);
}

}  // namespace levy::window
