// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's costs for a 2 × 20 m doublet, 2 mm wire, 10 m over average ground:
// the stage at the tuner that a change of the line, the balun or the tuner redoes (off the
// window's thread), and, in the window offscreen, the time from such a change to its
// result drawn, a change of tuner, a pointer's move (over the T's curves and over the L's,
// whose regions on the Smith chart are made as the pointer reaches each frequency), a switch
// of the axis, and a new antenna through nec2c;
// each with the longest time the window's thread was held without a break for its events.
//   three bands at 3650, 7100 and 14150 kHz, lines to 40 m; every list item's band whole (9
//   bands of the plan, 27 frequencies) to 40 m; the same to 1000 m, and to 10000 m, the
//   longest line admitted.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "window/courbes/courbes_window.h"
#include "window/courbes/impedance_tab.h"
#include "window/form1.h"

namespace {

struct Case {
    const char* max;
    bool everyBandWhole;
};

constexpr Case kCases[] = {{"40", false}, {"40", true}, {"1000", true}, {"10000", true}};

levy::FullModelRequest RequestOf(const Case& c) {
    levy::present::MainInputs inputs;
    inputs.texts = {"0.95", "20", "0.92", c.max};
    levy::present::CourbesOptions options;
    if (c.everyBandWhole) {
        inputs.bands.set();
        options.wholeBand = true;
    } else {
        inputs.bands.set(2).set(4).set(6);
    }
    return levy::present::ImpedanceRequest(inputs, options, {}).request.value();
}

void BM_AtTunerStage(benchmark::State& timing) {
    const levy::FullModelRequest request = RequestOf(kCases[timing.range(0)]);
    levy::FeedPointSolver solver;
    const std::vector<levy::FeedPoint> feedPoints = levy::SolveFeedPoints(solver, request);
    for (auto _ : timing) {
        const levy::present::ImpedanceResult result =
            levy::present::ComputeImpedance(request, feedPoints, {400, 500});
        benchmark::DoNotOptimize(result.analysis.get());
    }
    timing.counters["frequencies"] = double(feedPoints.size());
}

// The longest time one event held the window's thread: its handler, with all it drew.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ == 0) {
            since_.start();
        }
        const bool handled = QApplication::notify(receiver, event);
        if (--depth_ == 0) {
            longest_ = std::max(longest_, since_.nsecsElapsed() / 1e6);
        }
        return handled;
    }
    double TakeLongestMs() { return std::exchange(longest_, 0.0); }

private:
    int depth_ = 0;
    QElapsedTimer since_;
    double longest_ = 0.0;
};

TimedApplication& Application() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

class Window {
public:
    explicit Window(const Case& c) {
        form_.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("20"));
        form_.findChild<QLineEdit*>(QStringLiteral("Text5"))->setText(QString::fromLatin1(c.max));
        auto* list = form_.findChild<QListWidget*>(QStringLiteral("List1"));
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row) {
            list->item(row)->setSelected(c.everyBandWhole || row == 2 || row == 4 || row == 6);
        }
        form_.show();
        form_.OpenCourbes();
        courbes_ = form_.findChild<levy::window::CourbesWindow*>();
        courbes_->findChild<QCheckBox*>(QStringLiteral("wholeBand"))->setChecked(c.everyBandWhole);
        courbes_->Tabs().setCurrentIndex(2);
        Wait();
        // What the window's first layout left, before anything is timed.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 300) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    levy::window::CourbesWindow& Courbes() { return *courbes_; }
    levy::window::CourbesImpedanceTab& Tab() { return courbes_->ImpedanceTab(); }
    template <typename T>
    T* Child(const char* name) {
        return courbes_->findChild<T*>(QString::fromLatin1(name));
    }
    // Asleep until an event comes, as the window's own loop would be, rather than spinning
    // beside the threads it waits for.
    void Wait() {
        QTimer tick;
        tick.start(2);
        while (courbes_->IsCalculating()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QApplication::processEvents();
    }

private:
    levy::window::Form1 form_;
    levy::window::CourbesWindow* courbes_ = nullptr;
};

void BM_WindowRedrawAfterALineChange(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    auto* impedance = window.Child<QLineEdit>("lineImpedance");
    double longestHold = 0.0;
    int flip = 0;
    for (auto _ : timing) {
        Application().TakeLongestMs();
        QElapsedTimer elapsed;
        elapsed.start();
        impedance->setText((flip++ % 2) != 0 ? QStringLiteral("380") : QStringLiteral("390"));
        window.Wait();
        timing.SetIterationTime(elapsed.nsecsElapsed() / 1e9);
        longestHold = std::max(longestHold, Application().TakeLongestMs());
    }
    timing.counters["longest_hold_ms"] = longestHold;
}

// From one tuner to the next, T, L, the box and round again: the time to each drawn result.
void BM_WindowTunerChange(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    auto* kind = window.Child<QComboBox>("tunerKind");
    double longestHold = 0.0;
    for (auto _ : timing) {
        Application().TakeLongestMs();
        QElapsedTimer elapsed;
        elapsed.start();
        kind->setCurrentIndex((kind->currentIndex() + 1) % 3);
        window.Wait();
        timing.SetIterationTime(elapsed.nsecsElapsed() / 1e9);
        longestHold = std::max(longestHold, Application().TakeLongestMs());
    }
    timing.counters["longest_hold_ms"] = longestHold;
}

// Across the line's chart at mid-height, over whichever curve is nearest there; a region
// made meanwhile is drawn by a later move's events, and counted in their hold.
void MovePointerAcross(Window& window, benchmark::State& timing) {
    auto* plot = window.Child<QCustomPlot>("impedanceChart");
    const int y = plot->xAxis->axisRect()->rect().center().y();
    const int left = plot->xAxis->axisRect()->rect().left() + 5;
    const int width = plot->xAxis->axisRect()->rect().width() - 10;
    int step = 0;
    Application().TakeLongestMs();
    for (auto _ : timing) {
        const QPoint at(left + (step++ * 37) % width, y);
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QApplication::processEvents();
    }
    timing.counters["longest_hold_ms"] = Application().TakeLongestMs();
}

void BM_WindowPointerMove(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    MovePointerAcross(window, timing);
}

void BM_WindowPointerMoveOverL(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    window.Child<QComboBox>("tunerKind")->setCurrentIndex(1);
    window.Wait();
    MovePointerAcross(window, timing);
}

void BM_WindowAxisSwitch(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    auto* quantity = window.Child<QComboBox>("impedanceQuantity");
    for (auto _ : timing) {
        quantity->setCurrentIndex(1 - quantity->currentIndex());
        QApplication::processEvents();
    }
}

void BM_WindowNewAntenna(benchmark::State& timing) {
    Window window(kCases[timing.range(0)]);
    auto* height = window.Child<QLineEdit>("antennaHeight");
    double longestHold = 0.0;
    int step = 0;
    for (auto _ : timing) {
        Application().TakeLongestMs();
        QElapsedTimer elapsed;
        elapsed.start();
        // A height not seen before: nec2c for every frequency.
        height->setText(QString::number(10.0 + 0.01 * ++step, 'f', 2));
        window.Wait();
        timing.SetIterationTime(elapsed.nsecsElapsed() / 1e9);
        longestHold = std::max(longestHold, Application().TakeLongestMs());
    }
    timing.counters["longest_hold_ms"] = longestHold;
}

BENCHMARK(BM_AtTunerStage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRedrawAfterALineChange)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTunerChange)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPointerMove)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPointerMoveOverL)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowAxisSwitch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowNewAntenna)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    // The options' defaults, whatever this user chose.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
