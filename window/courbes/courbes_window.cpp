// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/courbes_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "antenna/engine_lookup.h"
#include "window/courbes/chart_tab.h"
#include "window/courbes/impedance_tab.h"
#include "window/courbes/map_tab.h"
#include "window/longest_text.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

// Short, so that the chart and the map follow the last key within 100 ms: every calculation
// runs off the window's thread and a newer input drops an older one, so a key typed during
// the pause costs only work thrown away.
constexpr int kTypingPauseMs = 40;
// Long enough that typing a value writes the file once.
constexpr int kOptionsPauseMs = 1000;
constexpr int kProgressPeriodMs = 100;

const QString kWholeBandKey = QStringLiteral("courbes/bande_entiere");
const QString kPlanKey = QStringLiteral("courbes/plan");
const QString kWireKey = QStringLiteral("courbes/ecart_coef_fil");
const QString kLineKey = QStringLiteral("courbes/ecart_coef_ligne");
const QString kExtraKey = QStringLiteral("courbes/autres_frequences");

QString UnsavedOptionsNotice(int error) {
    return QString::fromUtf8(
               "Les options de cette fenêtre ne peuvent pas être enregistrées dans « %1 » : %2. "
               "Elles valent jusqu'à la fermeture du programme.")
        .arg(SettingsPath(), FileErrorCause(error));
}

QString Plain(const char* caption) {
    return QString::fromUtf8(caption).remove(QLatin1Char('&'));
}

QLabel* HintLabel(const char* name) {
    auto* hint = new QLabel;
    hint->setObjectName(QString::fromLatin1(name));
    hint->setStyleSheet(QStringLiteral("color: #a00000;"));
    hint->setWordWrap(true);
    return hint;
}

void ShowHint(QLabel& label, const std::string& hint) {
    label.setText(QString::fromStdString(hint));
}

}  // namespace

CourbesWindow::CourbesWindow(InputSource inputs, ErrorReporter& errorReporter, QWidget* parent)
    : QWidget(parent, Qt::Window),
      inputs_(std::move(inputs)),
      chartRunner_(&CourbesWindow::RunOnThreadPool) {
    setObjectName(QStringLiteral("Courbes"));
    setWindowTitle(QStringLiteral("Courbes et plages"));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(640, 560);
    resize(900, 720);

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    connect(pause_, &QTimer::timeout, this, &CourbesWindow::Recalculate);
    mapPause_ = new QTimer(this);
    mapPause_->setSingleShot(true);
    connect(mapPause_, &QTimer::timeout, this, &CourbesWindow::FollowMap);
    mapProgress_ = new QTimer(this);
    mapProgress_->setInterval(kProgressPeriodMs);
    connect(mapProgress_, &QTimer::timeout, this,
            [this] { mapTab_->ShowProgress(mapSteps_->done.load(), mapSteps_->total.load()); });
    optionsPause_ = new QTimer(this);
    optionsPause_->setSingleShot(true);
    connect(optionsPause_, &QTimer::timeout, this, &CourbesWindow::SaveOptions);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    chartTab_ = new CourbesChartTab(errorReporter);
    tabs_->addTab(chartTab_, QStringLiteral("&Courbes et plages"));
    mapTab_ = new CourbesMapTab(errorReporter);
    tabs_->addTab(mapTab_, QString::fromUtf8("Carte b&ras × ligne"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (mapBehind_) {
            FollowMap();
        }
    });
    impedanceTab_ = new CourbesImpedanceTab(errorReporter);
    tabs_->addTab(impedanceTab_, QString::fromUtf8("Impédance au c&oupleur"));
    connect(impedanceTab_, &CourbesImpedanceTab::resultShown, this, &CourbesWindow::resultShown);
    connect(impedanceTab_, &CourbesImpedanceTab::optionsChanged, this,
            &CourbesWindow::OptionsChanged);
    connect(impedanceTab_, &CourbesImpedanceTab::optionsChanged, this, [this] {
        if (mapTab_->FullModel()) {
            MarkMapStale();
            mapPause_->start(kTypingPauseMs);
        }
    });
    connect(mapTab_, &CourbesMapTab::modelChanged, this, [this] {
        MarkMapStale();
        FollowMap();
    });
    connect(mapTab_, &CourbesMapTab::sweepChanged, this, [this] {
        OptionsChanged();
        if (!isVisible()) {
            behind_ = true;
            return;
        }
        MarkMapStale();
        mapPause_->start(kTypingPauseMs);
    });

    optionsNotice_ = new QLabel;
    optionsNotice_->setObjectName(QStringLiteral("optionsNotice"));
    optionsNotice_->setWordWrap(true);
    optionsNotice_->setStyleSheet(QStringLiteral("color: #a00000;"));
    optionsNotice_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateOptions());
    layout->addWidget(tabs_, 1);
    layout->addWidget(optionsNotice_);  // below, so that it moves no field as it appears

    LoadOptions();
    ReadOptionFields();
    savedOptions_ = SettingsText(OptionValues());
    connect(wholeBand_, &QCheckBox::toggled, this, [this](bool on) {
        plan_->setEnabled(on);
        ReadOptionFields();
        OptionsChanged();
        FollowInputs(false);
    });
    connect(plan_, &QComboBox::currentIndexChanged, this, [this] {
        ReadOptionFields();
        OptionsChanged();
        FollowInputs(false);
    });
    for (QLineEdit* field : {wireUncertainty_, lineUncertainty_, extraFrequencies_}) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            ReadOptionFields();
            OptionsChanged();
            FollowInputs(true);
        });
    }
    behind_ = true;  // calculated when first shown, at the chart's own width
}

CourbesWindow::~CourbesWindow() {
    latestMap_->store(0);  // a map still being calculated stops at its next group of arms
    fullMapStop_.request_stop();
    SaveOptions();
}

QWidget* CourbesWindow::CreateOptions() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    wholeBand_ = new QCheckBox(QString::fromUtf8("&Bande entière"));
    wholeBand_->setObjectName(QStringLiteral("wholeBand"));
    wholeBand_->setAccessibleName(QString::fromUtf8("Bande entière"));
    plan_ = new QComboBox;
    plan_->setObjectName(QStringLiteral("plan"));
    plan_->setAccessibleName(QStringLiteral("Plan de bandes"));
    plan_->addItem(QStringLiteral("France"));
    plan_->addItem(QString::fromUtf8("IARU Région 1"));
    auto* planLabel = new QLabel(QStringLiteral("&Plan de bandes :"));
    planLabel->setBuddy(plan_);
    auto* wholeBandRow = new QHBoxLayout;
    wholeBandRow->addWidget(wholeBand_);
    wholeBandRow->addSpacing(16);
    wholeBandRow->addWidget(planLabel);
    wholeBandRow->addWidget(plan_);
    wholeBandRow->addStretch(1);
    grid->addLayout(wholeBandRow, 0, 0, 1, 3);

    wireUncertainty_ =
        AddNumberField(*grid, 1, "Écart du coefficient du &fil (±)", "wireUncertainty", wireHint_);
    lineUncertainty_ = AddNumberField(*grid, 2, "Écart du coefficient de la &ligne (±)",
                                      "lineUncertainty", lineHint_);
    extraFrequencies_ =
        AddNumberField(*grid, 3, "&Autres fréquences (kHz)", "extraFrequencies", extraHint_);
    extraFrequencies_->setPlaceholderText(QStringLiteral("5360 ; 50150"));
    extraFrequencies_->setToolTip(
        QString::fromUtf8("Fréquences ajoutées à celles de la liste, séparées par des blancs "
                          "ou des points-virgules."));
    grid->setColumnStretch(2, 1);
    return box;
}

QLineEdit* CourbesWindow::AddNumberField(QGridLayout& grid, int row, const char* caption,
                                         const char* name, QLabel*& hint) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(Plain(caption));
    RefuseTextsLongerThan(*field, kLongestListText);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(field);
    hint = HintLabel((std::string(name) + "Hint").c_str());
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1);
    grid.addWidget(hint, row, 2);
    return field;
}

void CourbesWindow::LoadOptions() {
    const QSettings settings = ProgramSettings();
    wholeBand_->setChecked(settings.value(kWholeBandKey, false).toBool());
    const std::optional<BandPlan> plan =
        PlanOfKey(settings.value(kPlanKey).toString().toStdString());
    plan_->setCurrentIndex(plan == BandPlan::Iaru1 ? 1 : 0);
    plan_->setEnabled(wholeBand_->isChecked());
    wireUncertainty_->setText(settings.value(kWireKey).toString());
    lineUncertainty_->setText(settings.value(kLineKey).toString());
    extraFrequencies_->setText(settings.value(kExtraKey).toString());
}

void CourbesWindow::OptionsChanged() {
    optionsPause_->start(kOptionsPauseMs);
}

SavedValues CourbesWindow::OptionValues() const {
    SavedValues values = {
        {kWholeBandKey, wholeBand_->isChecked()},
        {kPlanKey, QString::fromUtf8(PlanKey(options_.plan))},
        {kWireKey, wireUncertainty_->text()},
        {kLineKey, lineUncertainty_->text()},
        {kExtraKey, extraFrequencies_->text()},
    };
    for (auto& value : mapTab_->SavedArmFields()) {
        values.push_back(std::move(value));
    }
    for (auto& value : impedanceTab_->SavedFields()) {
        values.push_back(std::move(value));
    }
    return values;
}

// Only what changed is written; a file that cannot be written is told once, beside the
// options, until a later save works.
void CourbesWindow::SaveOptions() {
    optionsPause_->stop();
    const QByteArray text = SettingsText(OptionValues());
    if (text == savedOptions_) {
        return;
    }
    const int failed = SaveSettingsText(text);
    if (failed == 0) {
        savedOptions_ = text;
    } else if (!optionsNotice_->isVisible()) {
        optionsNotice_->setText(UnsavedOptionsNotice(failed));
    }
    optionsNotice_->setVisible(failed != 0);
}

// A text that does not read keeps the value last read from its field, and says why beside it.
void CourbesWindow::ReadOptionFields() {
    options_.wholeBand = wholeBand_->isChecked();
    options_.plan = plan_->currentIndex() == 1 ? BandPlan::Iaru1 : BandPlan::France;
    const auto readUncertainty = [](const QLineEdit& field, QLabel& hint, double& value) {
        const std::string text = field.text().toStdString();
        const std::string problem = present::UncertaintyHint(text);
        ShowHint(hint, problem);
        if (problem.empty()) {
            value = *present::ReadOptionNumber(text);
        }
    };
    readUncertainty(*wireUncertainty_, *wireHint_, options_.uncertainty.wire);
    readUncertainty(*lineUncertainty_, *lineHint_, options_.uncertainty.line);
    present::FrequencyList extra =
        present::ReadFrequencyList(extraFrequencies_->text().toStdString());
    ShowHint(*extraHint_, extra.hint);
    if (extra.hint.empty()) {
        options_.extraKhz = std::move(extra.khz);
    }
}

void CourbesWindow::FollowInputs(bool typing) {
    if (!isVisible()) {
        behind_ = true;  // a closed window does not calculate, and catches up when shown
        return;
    }
    MarkMapStale();
    pause_->start(typing ? kTypingPauseMs : 0);
}

void CourbesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (behind_) {
        behind_ = false;
        Recalculate();
    }
}

// Closed, the window only hides; nec2c's runs for it would go on unseen.
void CourbesWindow::closeEvent(QCloseEvent* event) {
    impedanceTab_->StopCalculating();
    QWidget::closeEvent(event);
}

bool CourbesWindow::IsCalculating() const {
    return behind_ || pause_->isActive() || shownGeneration_ != generation_ ||
           mapPause_->isActive() || shownMapGeneration_ != mapGeneration_ ||
           impedanceTab_->IsCalculating();
}

QFuture<present::CourbesResult> CourbesWindow::RunOnThreadPool(ChartJob job) {
    return QtConcurrent::run(std::move(job));
}

// Each calculation runs on the pool with its own copy of the inputs; one that a newer input
// overtook is dropped when it ends.
void CourbesWindow::Recalculate() {
    const unsigned generation = ++generation_;
    auto* watcher = new QFutureWatcher<present::CourbesResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        Show(watcher->result(), generation);
        watcher->deleteLater();
        emit calculationEnded();
    });
    watcher->setFuture(chartRunner_(
        [inputs = inputs_(), options = options_, buckets = chartTab_->SeriesBuckets()] {
            return present::ComputeCourbes(inputs, options, buckets);
        }));
    FollowMap();
    impedanceTab_->Follow(inputs_(), options_);
}

void CourbesWindow::Show(const present::CourbesResult& result, unsigned generation) {
    if (generation != generation_) {
        return;
    }
    shownGeneration_ = generation;
    chartTab_->ShowResult(result);
    emit resultShown();
}

void CourbesWindow::FollowMap() {
    if (tabs_->currentWidget() != mapTab_) {
        mapBehind_ = true;
        return;
    }
    RecalculateMap();
}

// A map can take long (thousands of arms, a long line): it gives up when a newer one begins,
// rather than only being dropped when it ends.
void CourbesWindow::MarkMapStale() {
    if (tabs_->currentWidget() == mapTab_) {
        mapTab_->ShowCalculating();
    }
}

void CourbesWindow::RecalculateMap() {
    mapBehind_ = false;
    mapPause_->stop();
    const unsigned generation = ++mapGeneration_;
    latestMap_->store(generation);
    mapSteps_ = std::make_shared<MapSteps>();
    mapTab_->ShowCalculating();
    mapProgress_->start();
    auto* watcher = new QFutureWatcher<present::MapResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        ShowMap(watcher->result(), generation);
        watcher->deleteLater();
    });
    fullMapStop_.request_stop();
    if (mapTab_->FullModel()) {
        fullMapStop_ = std::stop_source();
        watcher->setFuture(QtConcurrent::run(
            [inputs = inputs_(), options = options_, own = impedanceTab_->Options(),
             sweep = mapTab_->Sweep(), columns = mapTab_->GridColumns(), rows = mapTab_->GridRows(),
             kept = fullMapPoints_, stop = fullMapStop_.get_token(), steps = mapSteps_] {
                const NecProgram program = ProjectEngine();
                FeedPointDiskCache disk(DefaultCacheFolder(), EngineIdentity(program.path));
                return present::ComputeFullMap(inputs, options, own, sweep, columns, rows, *kept,
                                               {program, &disk}, stop,
                                               [&steps](std::size_t done, std::size_t total) {
                                                   steps->total.store(total);
                                                   steps->done.store(done);
                                               });
            }));
        return;
    }
    watcher->setFuture(
        QtConcurrent::run([inputs = inputs_(), options = options_, sweep = mapTab_->Sweep(),
                           columns = mapTab_->GridColumns(), rows = mapTab_->GridRows(),
                           latest = latestMap_, generation, steps = mapSteps_] {
            return present::ComputeMap(
                inputs, options, sweep, columns, rows,
                [&latest, generation] { return latest->load() != generation; },
                [&steps](std::size_t done, std::size_t total) {
                    steps->total.store(total);
                    steps->done.store(done);
                });
        }));
}

void CourbesWindow::ShowMap(const present::MapResult& result, unsigned generation) {
    if (generation != mapGeneration_ || result.stale) {
        return;
    }
    mapProgress_->stop();
    shownMapGeneration_ = generation;
    mapTab_->ShowResult(result);
    emit resultShown();
}

}  // namespace levy::window
