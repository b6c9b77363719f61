// SPDX-License-Identifier: GPL-3.0-or-later
// The "Courbes et plages" window: it follows the main window's inputs, holds the options
// that only it uses, recalculates off the window's thread, and shows the result in its tabs.
#pragma once

#include <QFuture>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "present/full_map_model.h"
#include "present/map_model.h"
#include "present/model.h"
#include "window/courbes/saved_options.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QShowEvent;
class QTimer;

namespace levy::window {

class CourbesChartTab;
class CourbesImpedanceTab;
class CourbesMapTab;
class ErrorReporter;

class CourbesWindow : public QWidget {
    Q_OBJECT

public:
    using InputSource = std::function<present::MainInputs()>;

    CourbesWindow(InputSource inputs, ErrorReporter& errorReporter, QWidget* parent = nullptr);
    ~CourbesWindow() override;

    // Typing waits for a pause; any other change recalculates at once.
    void FollowInputs(bool typing);

    CourbesChartTab& ChartTab() const { return *chartTab_; }
    CourbesMapTab& MapTab() const { return *mapTab_; }
    CourbesImpedanceTab& ImpedanceTab() const { return *impedanceTab_; }
    // The tabs that show the result; more views of the same inputs go here.
    QTabWidget& Tabs() const { return *tabs_; }
    // Until the latest inputs are shown.
    bool IsCalculating() const;

    // Where the chart's calculations run: the thread pool. A test holds one back to make a
    // newer one end first.
    using ChartJob = std::function<present::CourbesResult()>;
    using ChartRunner = std::function<QFuture<present::CourbesResult>(ChartJob)>;
    void SetChartRunner(ChartRunner runner) { chartRunner_ = std::move(runner); }
    static QFuture<present::CourbesResult> RunOnThreadPool(ChartJob job);

signals:
    void resultShown();
    // Each calculation of the chart as it ends, whether shown or overtaken.
    void calculationEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateOptions();
    QLineEdit* AddNumberField(QGridLayout& grid, int row, const char* caption, const char* name,
                              QLabel*& hint);
    void LoadOptions();
    // Soon after they change, and as the window goes: never lost to a killed program.
    void OptionsChanged();
    SavedValues OptionValues() const;
    void SaveOptions();
    void ReadOptionFields();
    void Recalculate();
    void Show(const present::CourbesResult& result, unsigned generation);
    // The map is calculated only while its tab is shown, and catches up when it is chosen.
    void FollowMap();
    void RecalculateMap();
    // From the moment the inputs change, the map shown is not theirs.
    void MarkMapStale();
    void ShowMap(const present::MapResult& result, unsigned generation);

    InputSource inputs_;
    ChartRunner chartRunner_;
    present::CourbesOptions options_;
    unsigned generation_ = 0;
    unsigned shownGeneration_ = 0;
    bool behind_ = false;
    QTimer* pause_ = nullptr;
    QTimer* optionsPause_ = nullptr;
    QByteArray savedOptions_;  // the settings file's text as last written or read
    unsigned mapGeneration_ = 0;
    unsigned shownMapGeneration_ = 0;
    bool mapBehind_ = false;
    QTimer* mapPause_ = nullptr;
    // Asked how far the map being calculated has come, while one is.
    QTimer* mapProgress_ = nullptr;
    struct MapSteps {
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> total{0};
    };
    std::shared_ptr<MapSteps> mapSteps_ = std::make_shared<MapSteps>();
    // Read by the map's calculation, which gives up as soon as a newer one has begun.
    std::shared_ptr<std::atomic<unsigned>> latestMap_ = std::make_shared<std::atomic<unsigned>>(0);
    // The full model's map: its engine stops for a newer map, and its last feed points stay,
    // so that another line, balun or tuner redraws without the engine.
    std::stop_source fullMapStop_;
    std::shared_ptr<present::FullMapFeedPoints> fullMapPoints_ =
        std::make_shared<present::FullMapFeedPoints>();

    QCheckBox* wholeBand_ = nullptr;
    QComboBox* plan_ = nullptr;
    QLineEdit* wireUncertainty_ = nullptr;
    QLineEdit* lineUncertainty_ = nullptr;
    QLineEdit* extraFrequencies_ = nullptr;
    QLabel* wireHint_ = nullptr;
    QLabel* lineHint_ = nullptr;
    QLabel* extraHint_ = nullptr;
    QLabel* optionsNotice_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CourbesChartTab* chartTab_ = nullptr;
    CourbesMapTab* mapTab_ = nullptr;
    CourbesImpedanceTab* impedanceTab_ = nullptr;
};

}  // namespace levy::window
