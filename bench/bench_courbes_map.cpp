// SPDX-License-Identifier: GPL-3.0-or-later
// The Courbes window offscreen, "Bande entière" checked and the map tab shown (arms 1 to 40 m
// by 0.05 m, the window's defaults), all 13 bands chosen: a new arm length typed into the main
// window one key at a time, as a person types. Each run's time is from the last keystroke to
// the map shown for it, which includes the pause the window waits for on purpose before it
// calculates while typing goes on; beside it, the longest the window's thread was held from
// the first keystroke to then.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "window/courbes/courbes_window.h"
#include "window/error_reporter.h"
#include "window/form1.h"

namespace {

struct SilentReporter : levy::window::ErrorReporter {
    void ShowError(QWidget*, const QString&) override {}
};

// Time between keys of a steady typist.
constexpr int kKeyIntervalMs = 120;

// The longest gap between two turns of the window's event loop.
class PauseWatch {
public:
    PauseWatch() {
        QObject::connect(&tick_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        tick_.setTimerType(Qt::PreciseTimer);
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        tick_.start(1);
    }
    qint64 Stop() {
        tick_.stop();
        return longest_;
    }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

class CourbesMap {
public:
    CourbesMap(int maxLineLength) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        form_ = std::make_unique<levy::window::Form1>(std::make_unique<SilentReporter>());
        form_->show();
        Child<QLineEdit>(form_.get(), "Text5")->setText(QString::number(maxLineLength));
        Child<QListWidget>(form_.get(), "List1")->selectAll();
        form_->OpenCourbes();
        Courbes()->Tabs().setCurrentIndex(1);
        Child<QCheckBox>(Courbes(), "wholeBand")->setChecked(true);
        WaitForMap();
    }

    levy::window::CourbesWindow* Courbes() {
        return form_->findChild<levy::window::CourbesWindow*>();
    }

    // Types the arm's new text; returns the milliseconds from its last key to the map, and
    // the longest hold of the window's thread meanwhile.
    std::pair<double, qint64> TypeArm(const QString& text) {
        QLineEdit* arm = Child<QLineEdit>(form_.get(), "Text4");
        arm->setFocus();
        arm->selectAll();
        watch_.Start();
        QElapsedTimer sinceLastKey;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i > 0) {
                QTest::qWait(kKeyIntervalMs);
            }
            QTest::keyClicks(arm, QString(text[i]));
            sinceLastKey.start();
        }
        WaitForMap();
        const double toMap = static_cast<double>(sinceLastKey.nsecsElapsed()) / 1e6;
        return {toMap, watch_.Stop()};
    }

private:
    template <typename T>
    static T* Child(QObject* parent, const char* name) {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }

    void WaitForMap() {
        if (!QTest::qWaitFor([this] { return !Courbes()->IsCalculating(); }, 60000)) {
            qFatal("the map was not shown within a minute");
        }
    }

    QTemporaryDir settings_;
    std::unique_ptr<levy::window::Form1> form_;
    PauseWatch watch_;
};

void TypeIntoTheMain(benchmark::State& timing, int maxLineLength) {
    CourbesMap window(maxLineLength);
    const QString arms[] = {QStringLiteral("12.35"), QStringLiteral("9.8"),
                            QStringLiteral("10.05")};
    std::size_t next = 0;
    qint64 longestPause = 0;
    for (auto _ : timing) {
        const auto [toMap, pause] = window.TypeArm(arms[next++ % std::size(arms)]);
        timing.SetIterationTime(toMap / 1e3);
        longestPause = std::max(longestPause, pause);
    }
    timing.counters["longest_hold_ms"] = static_cast<double>(longestPause);
}

void BM_CourbesMap_WholeBand_20m(benchmark::State& timing) {
    TypeIntoTheMain(timing, 20);
}
void BM_CourbesMap_WholeBand_100m(benchmark::State& timing) {
    TypeIntoTheMain(timing, 100);
}

BENCHMARK(BM_CourbesMap_WholeBand_20m)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_CourbesMap_WholeBand_100m)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
