// SPDX-License-Identifier: GPL-3.0-or-later
// The "Impédance au coupleur" tab, offscreen, against the full model made here with nec2c
// itself: it calculates only while shown, follows the inputs, redraws a change of the line,
// the balun or the tuner without nec2c, drops a calculation that a newer antenna overtook,
// tells nec2c's failures in place of the chart, reads out every frequency under the pointer,
// remembers its options and saves. nec2c is reached through a wrapper at the head of PATH
// that counts its runs and can be made slow or failing.
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/full_model_csv.h"
#include "tests/measured/touchstone_fixture.h"
#include "window/courbes/courbes_window.h"
#include "window/courbes/impedance_tab.h"
#include "window/form1.h"

using levy::window::CourbesImpedanceTab;
using levy::window::CourbesWindow;
using levy::window::Form1;

namespace {

// Stands in for the dialog boxes: a message is only appended, so a test can check that nothing was
// reported or count what was. The form owns the object once Restart has handed it over.
struct RecordingReporter : levy::window::ErrorReporter {
    void ShowError(QWidget*, const QString& message) override { messages << message; }
    QStringList messages;
};

using Rows = QList<QStringList>;

// Row numbers in the form's List1, not frequencies. Selecting row 4 gives the curve named "7100
// kHz", and row 6 gives the second band of the two-band tests.
constexpr int k7100 = 4;
constexpr int k14150 = 6;

// Lays each row out in the column order of the "impedanceRanges" table, so that the result
// compares directly with TableRows. A column added to or moved in the table must be followed here,
// or the comparisons on that table fail.
Rows RowsOf(const std::vector<levy::present::RangeRow>& rows) {
    Rows texts;
    for (const levy::present::RangeRow& row : rows) {
        texts << QStringList{
            QString::fromStdString(row.start),       QString::fromStdString(row.end),
            QString::fromStdString(row.centre),      QString::fromStdString(row.tolerance),
            QString::fromStdString(row.weakestBand), QString::fromStdString(row.weakestFactor)};
    }
    return texts;
}

}  // namespace

class ImpedanceTabTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir settingsFolder;
    QTemporaryDir wrapperFolder;
    // Put alone in PATH, it makes nec2c impossible to find.
    QTemporaryDir emptyFolder;
    // PATH as it was before the wrapper was put in front of it; cleanup and the failure test build
    // theirs from it.
    QByteArray path;
    // The full path of the real program. Expected runs it directly, so its runs are neither logged
    // nor slowed nor made to fail by the wrapper.
    QString realNec;
    QString necLog;
    std::unique_ptr<Form1> form;
    // Points into the form, which owns the reporter: it is valid from one Restart until the form
    // is destroyed.
    RecordingReporter* reporter = nullptr;

    // Looks a child up by its object name and type, which ties the tests to the names given in the
    // window. A missing child aborts with qFatal, since QVERIFY leaves by a plain return and
    // cannot be used in a function that returns a value.
    template <typename T>
    T* In(QObject* parent, const char* name) {
        T* child = parent->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            qFatal("no child %s", name);
        }
        return child;
    }
    // Looked up again at each call rather than kept, because Restart destroys the form and its
    // windows. OpenCourbes must have been called before the result is used.
    CourbesWindow* Courbes() { return form->findChild<CourbesWindow*>(); }
    CourbesImpedanceTab& Tab() { return Courbes()->ImpedanceTab(); }
    QCustomPlot* Chart() { return In<QCustomPlot>(Courbes(), "impedanceChart"); }
    QString Shown(const char* label) { return In<QLabel>(Courbes(), label)->text(); }
    QLineEdit* Field(const char* name) { return In<QLineEdit>(Courbes(), name); }
    QComboBox* Choice(const char* name) { return In<QComboBox>(Courbes(), name); }

    // The rows given become the whole selection, since the earlier one is cleared first. They must
    // exist in List1: item() returns null past its end.
    void SelectBands(std::initializer_list<int> rows) {
        auto* list = In<QListWidget>(form.get(), "List1");
        list->clearSelection();
        for (int row : rows) {
            list->item(row)->setSelected(true);
        }
    }
    // Runs the event loop until the window is idle, and gives up with false after 30 s. It returns
    // at once if the window is idle already, so the tests rely on IsCalculating being true as soon
    // as an edit calls for work.
    bool WaitForResult() {
        return QTest::qWaitFor([this] { return !Courbes()->IsCalculating(); }, 30000);
    }
    // Index 2 is the impedance tab. A failed QVERIFY here leaves only this helper: the test is
    // marked as failed, but its caller goes on.
    void OpenTabAndWait() {
        form->OpenCourbes();
        Courbes()->Tabs().setCurrentIndex(2);
        QVERIFY(WaitForResult());
    }
    // One line is logged per run, so the newlines are the count. No file means no run yet, which
    // is the state init leaves by removing the log.
    int NecRuns() {
        QFile log(necLog);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }
    // The analysis the tab must show, made here from the same request with nec2c itself.
    levy::FullModelAnalysis Expected(const levy::present::CourbesOptions& courbes = {}) {
        // The request takes the form's inputs and the tab's options as they stand now, so Expected
        // must be called once the edits are in. The whole band and the uncertainties are not in
        // the tab's options: a test that changes them passes the same values in courbes. A refused
        // request makes value() throw.
        const levy::present::ImpedanceRequestOrError made =
            levy::present::ImpedanceRequest(form->Inputs(), courbes, Tab().Options());
        levy::FeedPointSolver solver(levy::NecProgram{realNec.toStdString()});
        return levy::AnalyseFullModel(made.request.value(), solver);
    }
    // Reads the text displayed in each cell through the model, so rows scrolled out of sight are
    // included.
    Rows TableRows(const char* name) {
        const QAbstractItemModel* model = In<QTableView>(Courbes(), name)->model();
        Rows rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                cells << model->index(row, column).data().toString();
            }
            rows << cells;
        }
        return rows;
    }
    QStringList LegendNames() {
        QStringList names;
        for (int i = 0; i < Chart()->legend->itemCount(); ++i) {
            // Legend items that do not belong to a plottable have no curve name and are skipped.
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(Chart()->legend->item(i))) {
                names << item->plottable()->name();
            }
        }
        return names;
    }
    // The curves along the line, one per evaluated frequency, in their order.
    QList<QCPGraph*> FrequencyGraphs() {
        // A curve is recognised by its name ending in " kHz"; graphs named otherwise, such as
        // limits, are left out. A change to how the curves are named would empty this list.
        QList<QCPGraph*> graphs;
        for (int i = 0; i < Chart()->graphCount(); ++i) {
            QCPGraph* graph = Chart()->graph(i);
            if (graph->name().endsWith(QStringLiteral(" kHz"))) {
                graphs << graph;
            }
        }
        return graphs;
    }
    // Turns a length in metres into a pixel position halfway up the chart along the line. It holds
    // for the current axis range and size only, so it is worked out just before each use.
    QPoint OnTheLineChart(double length) {
        QCPAxisRect* rect = Chart()->xAxis->axisRect();
        return {qRound(Chart()->xAxis->coordToPixel(length)), rect->rect().center().y()};
    }
    // sendEvent delivers the move before returning, and processEvents then lets through any redraw
    // the move has queued. A count of replots taken afterwards therefore includes the delayed
    // ones.
    void MovePointerTo(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, Chart()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Chart(), &move);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder.isValid() && wrapperFolder.isValid() && emptyFolder.isValid());
        // Set before the first form is built, so that the tests neither read nor overwrite the
        // settings of the person running them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        // Searched before PATH is changed. Later, the search would find the wrapper, which would
        // then exec itself without end.
        realNec = QStandardPaths::findExecutable(QStringLiteral("nec2c"));
        QVERIFY2(!realNec.isEmpty(), "nec2c is needed: apt install nec2c");
        necLog = wrapperFolder.filePath(QStringLiteral("runs.log"));
        QFile wrapper(wrapperFolder.filePath(QStringLiteral("nec2c")));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        // The run is logged first, so it counts even if it then fails or is stopped during its
        // sleep. Both variables are read when a run starts: changing them later has no effect on a
        // run already under way. The final exec replaces the shell, passing on the arguments and
        // the exit status of the real nec2c.
        wrapper.write(
            QStringLiteral("#!/bin/sh\n"
                           "echo run >> '%1'\n"
                           "if [ -n \"$LEVY_NEC_DELAY\" ]; then sleep \"$LEVY_NEC_DELAY\"; fi\n"
                           "if [ -n \"$LEVY_NEC_FAIL\" ]; then exit 255; fi\n"
                           "exec '%2' \"$@\"\n")
                .arg(necLog, realNec)
                .toUtf8());
        // Closing writes the buffered script out before anything tries to run it.
        wrapper.close();
        QVERIFY(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        path = qgetenv("PATH");
        qputenv("PATH", wrapperFolder.path().toUtf8() + ':' + path);
        qputenv("LEVYLINE_NEC2C", "nec2c");  // the wrapper, through PATH
    }
    // QtTest calls this before each test. The settings are cleared before Restart, because a form
    // built first could take up what the previous test had saved, and the log is removed so that
    // runs count from 0.
    void init() {
        QSettings(QStringLiteral("levyline"), QStringLiteral("levyline")).clear();
        QFile::remove(necLog);
        Restart();
    }
    // Runs after a failed test too. A test that stopped halfway may have left a delay, a failure
    // or the empty PATH behind, and the next one would inherit it.
    void cleanup() {
        form.reset();
        qunsetenv("LEVY_NEC_DELAY");
        qunsetenv("LEVY_NEC_FAIL");
        qputenv("PATH", wrapperFolder.path().toUtf8() + ':' + path);
    }

private:
    // Kept out of the slots, since QtTest would run it as a test. The old form is destroyed before
    // the new one is built, so whatever the new one remembers has come through the settings.
    void Restart() {
        form.reset();
        auto recording = std::make_unique<RecordingReporter>();
        // Taken before the move, after which recording is empty.
        reporter = recording.get();
        form = std::make_unique<Form1>(std::move(recording));
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void calculatesOnlyWhileShownAndFollowsTheInputs();
    void lineBalunTunerAndAxisOnlyRedraw();
    void aNewerAntennaMakesTheRunningCalculationStale();
    void failuresShowInFrenchInPlaceOfTheChart();
    void closingTheWindowStopsItsRunsAtOnce();
    void fieldsHintKeepTheirValueAndAreRemembered();
    void aRealBalunAndARatingsPresetAreShownAndRemembered();
    void hoverReadsEveryFrequencyWithoutReplottingAndAClickChecks();
    void savesTheImageOfBothChartsAndTheCsv();
    void everyControlIsNamedAndNoMnemonicShownTwice();
    void staysReadableWithManyCurvesAndAtTheSmallestSize();
    void aMeasurementFileStandsForTheAntennaAndIsReadOnRequest();
    void aMeasurementFileIsReadOffTheWindowsThreadAndTheLastChoiceWins();
};

void ImpedanceTabTest::calculatesOnlyWhileShownAndFollowsTheInputs() {
    SelectBands({k7100});
    form->OpenCourbes();
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 0);  // the first tab is shown
    QCOMPARE(Courbes()->Tabs().tabText(2), QString::fromUtf8("Impédance au c&oupleur"));

    Courbes()->Tabs().setCurrentIndex(2);
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 2);  // two runs per frequency
    levy::FullModelAnalysis expected = Expected();
    QCOMPARE(Shown("impedanceRecommendation"),
             QString::fromStdString(levy::present::ImpedanceRecommendationText(expected)));
    QCOMPARE(TableRows("impedanceRanges"), RowsOf(levy::present::ImpedanceRangeRows(expected)));
    QVERIFY(!TableRows("impedanceRanges").isEmpty());
    QCOMPARE(LegendNames().first(), QString("7100 kHz"));
    QCOMPARE(Chart()->xAxis->range().upper, 20.0);

    In<QLineEdit>(form.get(), "Text4")->setText(QStringLiteral("12"));
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 4);
    expected = Expected();
    QCOMPARE(TableRows("impedanceRanges"), RowsOf(levy::present::ImpedanceRangeRows(expected)));

    // A whole band is its two edges and its centre.
    In<QCheckBox>(Courbes(), "wholeBand")->click();
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 8);  // 7100 kHz is known, the wire cut as before
    QCOMPARE(FrequencyGraphs().size(), 3);
    QCOMPARE(LegendNames().first(), QString("7000-7200 kHz"));
    levy::present::CourbesOptions courbes;
    courbes.wholeBand = true;
    QCOMPARE(TableRows("impedanceRanges"),
             RowsOf(levy::present::ImpedanceRangeRows(Expected(courbes))));

    // The line's uncertainty is the tuner's stage alone.
    In<QLineEdit>(Courbes(), "lineUncertainty")->setText(QStringLiteral("0,02"));
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 8);
    courbes.uncertainty.line = 0.02;
    QCOMPARE(TableRows("impedanceRanges"),
             RowsOf(levy::present::ImpedanceRangeRows(Expected(courbes))));

    // Hidden, it waits; shown again, it catches up.
    Courbes()->Tabs().setCurrentIndex(0);
    In<QLineEdit>(form.get(), "Text4")->setText(QStringLiteral("11"));
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 8);
    Courbes()->Tabs().setCurrentIndex(2);
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), 14);
    QCOMPARE(TableRows("impedanceRanges"),
             RowsOf(levy::present::ImpedanceRangeRows(Expected(courbes))));
    QVERIFY(reporter->messages.isEmpty());
}

void ImpedanceTabTest::lineBalunTunerAndAxisOnlyRedraw() {
    SelectBands({k7100, k14150});
    OpenTabAndWait();
    const int runs = NecRuns();
    const unsigned stages = Tab().AntennaStages();
    QCOMPARE(runs, 4);
    const auto magnitudesOf = [this] {
        QList<double> values;
        for (auto it = FrequencyGraphs().first()->data()->begin();
             it != FrequencyGraphs().first()->data()->end(); ++it) {
            values << it->value;
        }
        return values;
    };
    const QList<double> oneToOne = magnitudesOf();

    const struct {
        const char* field;
        const char* text;
    } edits[] = {{"lineImpedance", "300"}, {"lineLoss", "0,5"}, {"tunerRMax", "1000"},
                 {"tunerXMax", "800"},     {"swrMax", "30"},    {"lossMax", "3"},
                 {"tunerRMin", "5"}};
    for (const auto& edit : edits) {
        Field(edit.field)->setText(QString::fromLatin1(edit.text));
        QVERIFY(WaitForResult());
        QCOMPARE(NecRuns(), runs);
        QCOMPARE(TableRows("impedanceRanges"),
                 RowsOf(levy::present::ImpedanceRangeRows(Expected())));
    }
    QCOMPARE(Tab().Options().tuner.swrMax, 30.0);
    QCOMPARE(Tab().Options().line.impedance, 300.0);

    Field("lineImpedance")->clear();
    Field("lineLoss")->clear();
    QVERIFY(WaitForResult());
    QVERIFY(magnitudesOf() == oneToOne);
    Choice("balun")->setCurrentIndex(1);
    QVERIFY(WaitForResult());
    const QList<double> fourToOne = magnitudesOf();
    QCOMPARE(fourToOne.size(), oneToOne.size());
    for (int i = 0; i < oneToOne.size(); ++i) {
        QVERIFY(qAbs(fourToOne[i] - oneToOne[i] / 4.0) <= oneToOne[i] * 1e-6);
    }
    Choice("linePreset")->setCurrentIndex(2);
    QVERIFY(WaitForResult());
    QCOMPARE(Field("lineImpedance")->placeholderText(), QString("600"));
    QCOMPARE(TableRows("impedanceRanges"), RowsOf(levy::present::ImpedanceRangeRows(Expected())));
    QCOMPARE(NecRuns(), runs);
    QCOMPARE(Tab().AntennaStages(), stages);

    // The SWR is drawn from what was calculated: no new result at all.
    QSignalSpy shown(&Tab(), &CourbesImpedanceTab::resultShown);
    Choice("impedanceQuantity")->setCurrentIndex(1);
    QVERIFY(WaitForResult());
    QCOMPARE(shown.count(), 0);
    QCOMPARE(Chart()->yAxis->label(), QString("ROS (50 Ω)"));
    const levy::FullModelAnalysis expected = Expected();
    const auto first = FrequencyGraphs().first()->data()->at(0);
    QCOMPARE(first->key, 0.0);
    QVERIFY(qAbs(first->value - expected.PointAt(0, 0.0).swr) <= first->value * 1e-6);
    QVERIFY(LegendNames().contains(QString::fromUtf8("Coupleur : ROS ≤ 30")));
}

void ImpedanceTabTest::aNewerAntennaMakesTheRunningCalculationStale() {
    SelectBands({k7100});
    OpenTabAndWait();
    QSignalSpy shown(&Tab(), &CourbesImpedanceTab::resultShown);
    qputenv("LEVY_NEC_DELAY", "3");
    Field("antennaHeight")->setText(QStringLiteral("12"));
    // The count appears once nec2c has its frequencies.
    const QRegularExpression progress(QString::fromUtf8("^Calcul de l'antenne… 0/2$"));
    QTRY_VERIFY_WITH_TIMEOUT(progress.match(Shown("impedanceProgress")).hasMatch(), 5000);
    QVERIFY(Courbes()->IsCalculating());

    // Overtaken while nec2c sleeps: that run is stopped, and its antenna never shown.
    qunsetenv("LEVY_NEC_DELAY");
    Field("antennaHeight")->setText(QStringLiteral("15"));
    QVERIFY(WaitForResult());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(Shown("impedanceProgress"), QString());
    QTest::qWait(3500);  // longer than the overtaken run would have taken
    QCOMPARE(shown.count(), 1);
    QCOMPARE(Tab().Options().antenna.height, 15.0);
    QCOMPARE(TableRows("impedanceRanges"), RowsOf(levy::present::ImpedanceRangeRows(Expected())));
}

// The wrapper's processes, by their command line (a zombie has none).
int WrappersRunning(const QString& wrapper) {
    // The shell that runs the script carries the script's path in its command line, and keeps it
    // while it waits for sleep. Once the script has reached exec, the real nec2c has replaced it
    // and is no longer counted.
    int running = 0;
    const QByteArray path = wrapper.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // Entries of /proc that are not processes have no cmdline file, and a process may end
        // between the listing and the opening. Both fail to open and count for nothing.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(path)) {
            ++running;
        }
    }
    return running;
}

// Closed, the window only hides: its runs must not go on unseen for their 30 s.
void ImpedanceTabTest::closingTheWindowStopsItsRunsAtOnce() {
    SelectBands({k7100});
    OpenTabAndWait();
    const int runs = NecRuns();
    const QString wrapper = wrapperFolder.filePath(QStringLiteral("nec2c"));
    qputenv("LEVY_NEC_DELAY", "30");
    Field("antennaHeight")->setText(QStringLiteral("13"));
    // Waits until the run is both logged and visible as a process. Without this, the window could
    // be closed before anything had started, and finding no process would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(NecRuns() > runs && WrappersRunning(wrapper) > 0, 5000);
    Courbes()->close();
    // The run would sleep for 30 s, so its disappearance within 5 s can only come from being
    // stopped.
    QTRY_COMPARE_WITH_TIMEOUT(WrappersRunning(wrapper), 0, 5000);
}

void ImpedanceTabTest::failuresShowInFrenchInPlaceOfTheChart() {
    SelectBands({k7100});
    OpenTabAndWait();
    // Kept for the last check: errors in this tab must leave the form's own report as it was.
    const QString report = In<QPlainTextEdit>(form.get(), "Text3")->toPlainText();

    qputenv("PATH", emptyFolder.path().toUtf8());
    // Each failure is tried with a height not used before. A height already solved would be
    // answered from the known results, and nec2c would not be needed.
    Field("antennaHeight")->setText(QStringLiteral("11"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("impedanceError"),
             QString::fromUtf8("nec2c est introuvable : installez le paquet Debian nec2c "
                               "(sudo apt install nec2c)."));
    QVERIFY(In<QLabel>(Courbes(), "impedanceError")->isVisible());
    QVERIFY(!Chart()->isVisible());
    // The earlier ranges must go along with the chart, and the export is disabled with them, so
    // that a result of another antenna is not taken for the current one.
    QVERIFY(TableRows("impedanceRanges").isEmpty());
    QVERIFY(!In<QPushButton>(Courbes(), "exportImpedanceCsv")->isEnabled());

    // The program can be found again, but the wrapper now exits with 255: a failed run, whose
    // message names the frequency, as opposed to a missing program.
    qputenv("PATH", wrapperFolder.path().toUtf8() + ':' + path);
    qputenv("LEVY_NEC_FAIL", "1");
    Field("antennaHeight")->setText(QStringLiteral("12"));
    QVERIFY(WaitForResult());
    QVERIFY2(Shown("impedanceError").startsWith(QString::fromUtf8("nec2c a échoué pour 7100 kHz")),
             qPrintable(Shown("impedanceError")));

    // The core's refusals need no run of nec2c.
    qunsetenv("LEVY_NEC_FAIL");
    // Counted after the failed run, which is in the log as well. The refusals below must leave
    // this number unchanged.
    const int runs = NecRuns();
    In<QLineEdit>(form.get(), "Text2")->setText(QStringLiteral("1,5"));
    QVERIFY(WaitForResult());
    QVERIFY2(Shown("impedanceError")
                 .startsWith(QString::fromUtf8("Le coefficient de vélocité de la ligne doit être")),
             qPrintable(Shown("impedanceError")));
    QVERIFY(Shown("impedanceError").endsWith(QString::fromUtf8("(1,5).")));
    // The velocity factor is put back before the height is spoiled, so that the next message can
    // only come from the height.
    In<QLineEdit>(form.get(), "Text2")->setText(QStringLiteral("0,92"));
    Field("antennaHeight")->setText(QStringLiteral("0,005"));
    QVERIFY(WaitForResult());
    QVERIFY2(Shown("impedanceError").startsWith(QString::fromUtf8("Le fil doit être à ")),
             qPrintable(Shown("impedanceError")));
    QCOMPARE(NecRuns(), runs);

    Field("antennaHeight")->setText(QStringLiteral("10"));
    QVERIFY(WaitForResult());
    QVERIFY(Chart()->isVisible());
    QVERIFY(!TableRows("impedanceRanges").isEmpty());
    QCOMPARE(NecRuns(), runs);  // the antenna solved at the start, still known
    QVERIFY(reporter->messages.isEmpty());
    QCOMPARE(In<QPlainTextEdit>(form.get(), "Text3")->toPlainText(), report);
}

// An entry that cannot be used brings up a hint and leaves the previous value in force. What is
// remembered from one form to the next is then checked both as typed text and as options.
void ImpedanceTabTest::fieldsHintKeepTheirValueAndAreRemembered() {
    SelectBands({k7100});
    OpenTabAndWait();
    const int runs = NecRuns();
    Field("wireDiameter")->setText(QStringLiteral("deux"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("wireDiameterHint"),
             QString::fromUtf8("Diamètre du fil : Nombre illisible : écrivez par exemple 2."));
    QVERIFY(In<QLabel>(Courbes(), "wireDiameterHint")->isVisible());
    // The diameter used stays at 2 mm, so the antenna is unchanged and no run is needed.
    QCOMPARE(Tab().Options().antenna.wireDiameterMm, 2.0);
    QCOMPARE(NecRuns(), runs);
    // "5" is a readable number but lies below R min, so it is refused by comparison with another
    // field and the maximum stays at 1500.
    Field("tunerRMax")->setText(QStringLiteral("5"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("tunerRMaxHint"), QString::fromUtf8("R max : R max doit dépasser R min."));
    QCOMPARE(Tab().Options().tuner.rMax, 1500.0);

    const struct {
        const char* field;
        const char* text;
    } texts[] = {{"wireDiameter", "1,5"}, {"antennaHeight", "12"}, {"lineImpedance", "380"},
                 {"lineLoss", "1,2"},     {"tunerRMin", "15"},     {"tunerRMax", "1200"},
                 {"tunerXMax", "1000"},   {"swrMax", "2,5"},       {"lossMax", "2"}};
    // No wait between the edits: only the final state counts. On the way, R min becomes 15 while R
    // max still reads "5", which the next entry, 1200, puts right.
    for (const auto& text : texts) {
        Field(text.field)->setText(QString::fromUtf8(text.text));
    }
    Choice("ground")->setCurrentIndex(4);
    Choice("linePreset")->setCurrentIndex(1);
    Choice("balun")->setCurrentIndex(1);
    Choice("impedanceQuantity")->setCurrentIndex(1);
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("wireDiameterHint"), QString());
    QVERIFY(!In<QLabel>(Courbes(), "wireDiameterHint")->isVisible());
    // A copy, because Restart destroys the tab it was read from.
    const levy::present::ImpedanceOptions options = Tab().Options();
    QCOMPARE(options.antenna.ground, levy::GroundPreset::Good);
    QCOMPARE(options.line.kind, levy::LineKind::TwinLead);
    QCOMPARE(options.tuner.lossMaxDb, 2.0);

    Restart();
    OpenTabAndWait();
    for (const auto& text : texts) {
        // The text comes back as it was typed: "1,5" with its comma, not a number written out
        // again.
        QCOMPARE(Field(text.field)->text(), QString::fromUtf8(text.text));
    }
    QCOMPARE(Choice("ground")->currentIndex(), 4);
    QCOMPARE(Choice("linePreset")->currentIndex(), 1);
    QCOMPARE(Choice("balun")->currentText(), QString("4:1"));
    QCOMPARE(Choice("impedanceQuantity")->currentIndex(), 1);
    QVERIFY(Tab().Options() == options);
}

// A real balun redraws without NEC-2 and puts its own loss beside the line's, the readout's
// figures the core's; a ratings' preset writes the three fields, and the choice follows what
// they hold. Both come back with the window.
void ImpedanceTabTest::aRealBalunAndARatingsPresetAreShownAndRemembered() {
    SelectBands({k7100, k14150});
    OpenTabAndWait();
    const int runs = NecRuns();
    QCOMPARE(Choice("balun")->count(), 4);
    QCOMPARE(Choice("balun")->currentText(), QString("1:1"));
    Choice("balun")->setCurrentIndex(3);
    QVERIFY(WaitForResult());
    QCOMPARE(NecRuns(), runs);
    QCOMPARE(Choice("balun")->currentText(), QString::fromUtf8("4:1 tension (ferrite)"));
    const levy::BalunPreset& preset = *levy::FindBalunPreset("tension-4-1");
    QCOMPARE(Tab().Options().balun, preset.ratio);
    QVERIFY(Tab().Options().balunCore == preset.core);

    const levy::FullModelAnalysis expected = Expected();
    const std::size_t centre = expected.ranges[expected.recommended.value()].centre;
    Rows rows;
    for (const levy::present::PointRow& row : levy::present::PointRows(expected, centre)) {
        QStringList cells;
        for (const std::string* cell :
             {&row.frequency, &row.impedance, &row.swr, &row.loss, &row.balunLoss, &row.tunerLoss,
              &row.totalLoss, &row.setting, &row.verdict, &row.stress}) {
            cells << QString::fromStdString(*cell);
        }
        rows << cells;
    }
    QCOMPARE(TableRows("impedancePoints"), rows);
    const QAbstractItemModel* points = In<QTableView>(Courbes(), "impedancePoints")->model();
    QCOMPARE(points->headerData(4, Qt::Horizontal).toString(), QString("Balun (dB)"));
    QCOMPARE(points->headerData(6, Qt::Horizontal).toString(), QString("Total (dB)"));

    // The box too has the balun's loss and a total, and the line's loss its own name.
    Choice("tunerKind")->setCurrentIndex(2);
    QVERIFY(WaitForResult());
    QCOMPARE(points->columnCount(), 7);
    QCOMPARE(points->headerData(3, Qt::Horizontal).toString(), QString("Ligne (dB)"));
    QCOMPARE(points->headerData(5, Qt::Horizontal).toString(), QString("Total (dB)"));
    Choice("tunerKind")->setCurrentIndex(0);
    QVERIFY(WaitForResult());

    QComboBox* ratings = Choice("ratingsPreset");
    QCOMPARE(ratings->currentText(), QString::fromUtf8("vos valeurs"));
    ratings->setCurrentIndex(2);
    emit ratings->activated(2);  // as the user's choice
    QVERIFY(WaitForResult());
    QCOMPARE(Field("capacitorRating")->text(), QString("500"));
    QCOMPARE(Field("coilVoltageRating")->text(), QString("500"));
    QCOMPARE(Field("coilCurrentRating")->text(), QString());
    QVERIFY(Tab().Options().network.t.power.ratings ==
            levy::FindRatingsPreset("l-relais")->ratings);
    Field("coilVoltageRating")->setText(QStringLiteral("600"));
    QCOMPARE(ratings->currentIndex(), 0);
    Field("coilVoltageRating")->clear();
    Field("capacitorRating")->setText(QStringLiteral("1000,0"));
    QCOMPARE(ratings->currentText(), QString::fromUtf8("T à condensateurs à air : 1000 V"));
    QVERIFY(WaitForResult());
    const levy::present::ImpedanceOptions options = Tab().Options();

    Restart();
    OpenTabAndWait();
    QCOMPARE(Choice("balun")->currentText(), QString::fromUtf8("4:1 tension (ferrite)"));
    QCOMPARE(Choice("ratingsPreset")->currentIndex(), 1);
    QVERIFY(Tab().Options() == options);
}

void ImpedanceTabTest::hoverReadsEveryFrequencyWithoutReplottingAndAClickChecks() {
    SelectBands({k7100, k14150});
    OpenTabAndWait();
    const levy::FullModelAnalysis expected = Expected();
    const auto rowsAt = [&expected](double length) {
        Rows rows;
        for (const levy::present::PointRow& row : levy::present::PointRows(
                 expected, levy::present::NearestImpedanceSample(expected, length))) {
            QStringList cells{QString::fromStdString(row.frequency),
                              QString::fromStdString(row.impedance),
                              QString::fromStdString(row.swr), QString::fromStdString(row.loss)};
            if (!row.tunerLoss.empty()) {  // a network's loss, the total and its setting
                cells << QString::fromStdString(row.tunerLoss)
                      << QString::fromStdString(row.totalLoss)
                      << QString::fromStdString(row.setting);
            }
            cells << QString::fromStdString(row.verdict);
            if (!row.tunerLoss.empty()) {  // and what its parts bear
                cells << QString::fromStdString(row.stress);
            }
            rows << cells;
        }
        return rows;
    };
    const double recommended =
        expected.lengths[expected.ranges[expected.recommended.value()].centre];
    QCOMPARE(TableRows("impedancePoints"), rowsAt(recommended));
    QVERIFY(
        Shown("impedancePointCaption").endsWith(QString::fromUtf8(" m, la longueur conseillée :")));

    Chart()->replot();
    QApplication::processEvents();  // what the result's own layout left to draw
    QSignalSpy replots(Chart(), &QCustomPlot::afterReplot);
    MovePointerTo(OnTheLineChart(15.0));
    QCOMPARE(Shown("impedancePointCaption"), QString::fromUtf8("À 15,0 m, sous le pointeur :"));
    QCOMPARE(TableRows("impedancePoints"), rowsAt(15.0));
    QCOMPARE(TableRows("impedancePoints").size(), 2);
    // Each frequency's point on the Smith chart, on the readout's own layer.
    int marks = 0;
    for (int i = 0; i < Chart()->plottableCount(); ++i) {
        auto* curve = qobject_cast<QCPCurve*>(Chart()->plottable(i));
        if (curve && curve->layer()->name() == QStringLiteral("readout") && curve->visible()) {
            const levy::TunerPoint point = expected.PointAt(std::size_t(marks), 15.0);
            const levy::present::PlanePoint at =
                levy::present::SmithPointOf({point.resistance, point.reactance});
            QVERIFY(qAbs(curve->data()->at(0)->key - at.x) < 1e-9);
            QVERIFY(qAbs(curve->data()->at(0)->value - at.y) < 1e-9);
            ++marks;
        }
    }
    QCOMPARE(marks, 2);
    QCOMPARE(replots.count(), 0);

    QTest::mouseClick(Chart(), Qt::LeftButton, Qt::NoModifier, OnTheLineChart(12.0));
    const std::size_t sample = levy::present::NearestImpedanceSample(expected, 12.0);
    QCOMPARE(Shown("impedanceCheck"),
             QString::fromStdString(levy::present::ImpedanceCheckText(expected, sample)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Chart(), &leave);
    QCOMPARE(Shown("impedancePointCaption"), QString::fromUtf8("À 12,0 m, la ligne vérifiée :"));
    QCOMPARE(TableRows("impedancePoints"), rowsAt(12.0));

    // A row of the table checks its range's centre.
    auto* ranges = In<QTableView>(Courbes(), "impedanceRanges");
    ranges->scrollTo(ranges->model()->index(0, 0));
    QTest::mouseClick(ranges->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ranges->visualRect(ranges->model()->index(0, 0)).center());
    const std::size_t centre = expected.ranges[0].centre;
    QCOMPARE(Shown("impedanceCheck"),
             QString::fromStdString(levy::present::ImpedanceCheckText(expected, centre)));
}

void ImpedanceTabTest::savesTheImageOfBothChartsAndTheCsv() {
    SelectBands({k7100});
    OpenTabAndWait();
    QTemporaryDir folder;
    // The format follows from the file's extension; each of the three files is then opened in a
    // way that suits its format.
    QVERIFY(Tab().SaveImage(folder.filePath("impedance.png")));
    QVERIFY(Tab().SaveImage(folder.filePath("impedance.svg")));
    QVERIFY(Tab().SaveImage(folder.filePath("impedance.pdf")));
    QVERIFY(Tab().ExportCsv(folder.filePath("impedance.csv")));
    QVERIFY(reporter->messages.isEmpty());
    const QImage image(folder.filePath("impedance.png"));
    QVERIFY(image.width() >= Chart()->width());
    QVERIFY(QSvgRenderer(folder.filePath("impedance.svg")).isValid());
    QFile document(folder.filePath("impedance.pdf"));
    QVERIFY(document.open(QIODevice::ReadOnly));
    QVERIFY(document.read(5) == "%PDF-");
    QFile table(folder.filePath("impedance.csv"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    // Compared byte for byte with the CSV the core writes for the same analysis.
    QCOMPARE(table.readAll(), QByteArray::fromStdString(levy::FullModelCsv(Expected())));

    // A plain file is used where a folder is expected, so nothing can be created beneath it.
    // Unlike a read-only folder, this also fails when the tests run as root.
    QFile file(folder.filePath("fichier"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString beneath = folder.filePath("fichier/sous-dossier/");
    QVERIFY(!Tab().SaveImage(beneath + "impedance.png"));
    QVERIFY(!Tab().ExportCsv(beneath + "impedance.csv"));
    // One message for each failure, naming the path; a save that fails must also leave the chart
    // on screen.
    QCOMPARE(reporter->messages.size(), 2);
    for (const QString& message : reporter->messages) {
        QVERIFY(
            message.startsWith(QString::fromUtf8("Impossible d'écrire le fichier « ") + beneath));
    }
    QVERIFY(Chart()->isVisible());
}

// The options above the tabs and the tabs' own names are always there; a hidden tab's
// controls are not, and may share a letter with this one's.
void ImpedanceTabTest::everyControlIsNamedAndNoMnemonicShownTwice() {
    OpenTabAndWait();
    QStringList shown;
    const auto mnemonicOf = [](const QString& text) {
        const qsizetype amp = text.indexOf('&');
        return amp >= 0 ? QString(text.at(amp + 1).toLower()) : QString();
    };
    for (QLabel* label : Courbes()->findChildren<QLabel*>()) {
        if (label->buddy() != nullptr && label->isVisible()) {
            QVERIFY2(!mnemonicOf(label->text()).isEmpty(), qPrintable(label->text()));
            QVERIFY2(!label->buddy()->accessibleName().isEmpty(), qPrintable(label->text()));
            shown << mnemonicOf(label->text());
        }
    }
    for (QAbstractButton* button : Courbes()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            QVERIFY2(!mnemonicOf(button->text()).isEmpty(), qPrintable(button->text()));
            QVERIFY(!button->accessibleName().isEmpty());
            shown << mnemonicOf(button->text());
        }
    }
    for (int tab = 0; tab < Courbes()->Tabs().count(); ++tab) {
        shown << mnemonicOf(Courbes()->Tabs().tabText(tab));
    }
    for (QLineEdit* field : Tab().findChildren<QLineEdit*>()) {
        QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->objectName()));
    }
    QStringList distinct = shown;
    distinct.removeDuplicates();
    QCOMPARE(shown.size(), distinct.size());
    // The T by default: its parts, Q, power and ratings' presets for the box's R and |X|; and
    // the antenna's source.
    QCOMPARE(shown.size(), 27);
}

// A file measured at the shack end of 20 m: no run of nec2c, the measured model's ranges, the
// antenna's fields set aside; a change of the file on disk is read only through « Relire »,
// and the choice is remembered.
void ImpedanceTabTest::aMeasurementFileStandsForTheAntennaAndIsReadOnRequest() {
    SelectBands({k7100});
    OpenTabAndWait();
    const int runs = NecRuns();
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("antenne.s1p"));
    // Replaces the whole content. The file is closed when the lambda ends, so the text is on disk
    // before the tab reads it.
    const auto write = [&file](const std::string& text) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), qint64(text.size()));
    };
    // Frequencies in Hz, with the antenna's resistance and reactance in ohms. They describe the
    // antenna itself, not what is measured at the other end of the line.
    const std::vector<levy::fixture::KnownPoint> antenna{
        {7000e3, {73.352, -47.713}}, {7100e3, {76.936, -25.408}}, {7200e3, {80.664, -3.204}}};
    // The fixture carries these impedances through 20 m of ladder line with a velocity factor of
    // 0.92. The "20" typed into measuredThrough below must match, for the tab to find the antenna
    // again.
    write(levy::fixture::TouchstoneText({}, antenna, levy::ConstantsOf(levy::LineKind::Ladder),
                                        0.92, 20.0));
    Field("measuredThrough")->setText(QStringLiteral("20"));
    Tab().UseMeasurementFile(file);
    QVERIFY(WaitForResult());
    QVERIFY(Tab().UsesMeasurement());
    QCOMPARE(NecRuns(), runs);
    QVERIFY(!Field("antennaHeight")->isVisible());
    QVERIFY(
        Shown("measurementState").startsWith(QString::fromUtf8("Mesure lue : 3 points de 7000")));
    levy::MeasuredSource source;
    // Loaded separately by the same reader, so that the expected analysis starts from the numbers
    // in the file and not from the tab's state.
    source.measurement = *levy::present::LoadMeasurement(file.toStdString()).measurement;
    source.measuredThrough = 20.0;
    const levy::MeasuredModelAnalysis expected = levy::AnalyseMeasuredModel(
        levy::present::ImpedanceRequest(form->Inputs(), {}, Tab().Options()).request.value(),
        source);
    const Rows shown = TableRows("impedanceRanges");
    QVERIFY(!shown.isEmpty());
    std::vector<levy::present::RangeRow> rows = levy::present::ImpedanceRangeRows(expected.model);
    // The tab marks a centre that the measurement leaves uncertain with " ?". The rows made by
    // ImpedanceRangeRows do not have this mark, so it is added here under the same condition.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (expected.SampleUncertain(expected.model.ranges[i].centre)) {
            rows[i].centre += " ?";
        }
    }
    QCOMPARE(shown, RowsOf(rows));
    QVERIFY(LegendNames().contains(QString::fromUtf8("Incertaines (écart de la mesure)")));

    // The third line has two values where three are expected. The tab still holds the earlier
    // measurement, so nothing changes until the file is read again.
    write("# MHz S RI R 50\n7.0 0.1 0.2\n7.2 0.1\n");
    Field("tunerRMax")->setText(QStringLiteral("1400"));  // a redraw, not a reading
    QVERIFY(WaitForResult());
    // Ranges are still there, which shows that the redraw used the measurement in memory and did
    // not touch the broken file.
    QVERIFY(!TableRows("impedanceRanges").isEmpty());
    In<QPushButton>(Courbes(), "rereadMeasurement")->click();
    QVERIFY(WaitForResult());
    const QString error = QString::fromUtf8("Le fichier de mesure « ") + file +
                          QString::fromUtf8(
                              " », ligne 3 : ligne tronquée : 2 valeurs sur les 3 "
                              "attendues.");
    QCOMPARE(Shown("impedanceError"), error);
    QCOMPARE(Shown("measurementState"), error);

    // The path is remembered, not the measurement: the new form reads the file again and meets the
    // same error.
    Restart();
    OpenTabAndWait();
    QVERIFY(Tab().UsesMeasurement());
    QCOMPARE(Field("measurementFile")->text(), file);
    QCOMPARE(Field("measuredThrough")->text(), QStringLiteral("20"));
    QCOMPARE(Shown("impedanceError"), error);
    // Back to the calculated antenna: its fields reappear, and the file's error no longer hides
    // the chart.
    Choice("antennaSource")->setCurrentIndex(0);
    QVERIFY(WaitForResult());
    QVERIFY(Field("antennaHeight")->isVisible());
    QVERIFY(Chart()->isVisible());
    QVERIFY(reporter->messages.isEmpty());
}

// While the antenna is computed, its progress where the chart will be, not axes of no line;
// past a dozen curves, one legend line rather than a block of names; "Plus juste" never cut;
// at the smallest window, every band whole: the |Z| title within its axis, no two fields
// over one another.
void ImpedanceTabTest::staysReadableWithManyCurvesAndAtTheSmallestSize() {
    // One second is long enough for the waiting label to be caught on screen before the result
    // replaces it.
    qputenv("LEVY_NEC_DELAY", "1");
    SelectBands({k7100});
    form->OpenCourbes();
    Courbes()->Tabs().setCurrentIndex(2);
    QTRY_VERIFY_WITH_TIMEOUT(In<QLabel>(Courbes(), "impedanceWaiting")->isVisible(), 5000);
    QVERIFY(!Chart()->isVisible());
    QVERIFY(WaitForResult());
    QVERIFY(Chart()->isVisible());
    qunsetenv("LEVY_NEC_DELAY");

    Courbes()->resize(1200, 860);
    // Either side of the limit. The 7100 kHz band adds one curve to the count - 1 extra
    // frequencies: 14150 to 14160 kHz make 12 curves, 14150 to 14161 make 13.
    for (const int count : {12, 13}) {
        QString list;
        for (int i = 0; i < count - 1; ++i) {
            list += QString::number(14150 + i) + QLatin1Char(' ');
        }
        Field("extraFrequencies")->setText(list);
        QVERIFY(WaitForResult());
        const QStringList names = LegendNames();
        // At 12 the frequencies are named one by one; at 13 the names give way to one line that
        // states the number.
        QCOMPARE(names.contains(QStringLiteral("14150 kHz")), count == 12);
        QCOMPARE(names.contains(QString::number(count) +
                                QString::fromUtf8(" fréquences : survolez le graphique pour lire "
                                                  "chacune")),
                 count == 13);
    }
    Field("extraFrequencies")->clear();

    In<QCheckBox>(Courbes(), "wholeBand")->click();
    // All thirteen bands, each with its edges and centre, in the smallest window: the most crowded
    // state this test reaches.
    SelectBands({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Courbes()->resize(Courbes()->minimumSize());
    QVERIFY(WaitForResult());
    QApplication::processEvents();
    // Lays the axes out again for the new size, without which the height measured below could be
    // the old one.
    Chart()->replot();
    const QFontMetrics title(Chart()->yAxis->labelFont());
    // The title of a vertical axis is written along it, so the width of its text is compared with
    // the height of the axis.
    QVERIFY2(
        title.horizontalAdvance(Chart()->yAxis->label()) <= Chart()->yAxis->axisRect()->height(),
        qPrintable(Chart()->yAxis->label()));
    auto* ranges = In<QTableView>(Courbes(), "impedanceRanges");
    for (int row = 0; row < ranges->model()->rowCount(); ++row) {
        // Column 4 is the weakest band, as in RowsOf. The text alone must fit in the column.
        const QString weakest = ranges->model()->index(row, 4).data().toString();
        QVERIFY2(ranges->columnWidth(4) >= ranges->fontMetrics().horizontalAdvance(weakest),
                 qPrintable(weakest));
    }

    QList<QRect> fields;
    for (QWidget* field : Tab().findChildren<QWidget*>()) {
        // Line edits that Qt places inside other widgets may have no name of their own; asking for
        // one keeps the tab's own fields.
        if ((qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)) &&
            field->isVisible() && !field->objectName().isEmpty()) {
            // Brought into the tab's coordinates, as fields with different parents could not be
            // compared otherwise.
            fields << QRect(field->mapTo(&Tab(), QPoint(0, 0)), field->size());
        }
    }
    // Without a minimum, a tab that showed no field at all would pass the comparison below.
    QVERIFY(fields.size() >= 12);
    for (int i = 0; i < fields.size(); ++i) {
        for (int j = i + 1; j < fields.size(); ++j) {
            // Each pair is looked at once. Fields that merely touch share no pixel and are
            // accepted.
            QVERIFY(!fields[i].intersects(fields[j]));
        }
    }
}

// The file is read off the window's thread: the tab says so at once and keeps what it shows
// until the file is read; a file chosen while another is read overtakes it, and points too
// far apart to interpolate are warned of under the recommendation.
void ImpedanceTabTest::aMeasurementFileIsReadOffTheWindowsThreadAndTheLastChoiceWins() {
    SelectBands({k7100});
    OpenTabAndWait();
    QTemporaryDir files;
    const auto write = [&files](const char* name, const std::string& text) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(text.data(), qint64(text.size()));
        }
        return path;
    };
    const std::vector<levy::fixture::KnownPoint> antenna{
        {7000e3, {73.352, -47.713}}, {7100e3, {76.936, -25.408}}, {7200e3, {80.664, -3.204}}};
    const QString first = write(
        "premier.s1p", levy::fixture::TouchstoneText(
                           {}, antenna, levy::ConstantsOf(levy::LineKind::Ladder), 0.92, 0.0));
    const QString bad = write("mauvais.s1p", "# MHz S RI R 50\n7.0 0.1 0.2\n7.2 0.1\n");
    const QString sparse = write("rare.s1p", "# MHz S RI R 50\n1 0.9 0.1\n30 -0.5 0.3\n");
    Tab().UseMeasurementFile(first);
    QCOMPARE(Shown("measurementState"), QString::fromUtf8("Lecture du fichier « premier.s1p »…"));
    QVERIFY(Courbes()->IsCalculating());
    QVERIFY(WaitForResult());
    const Rows shown = TableRows("impedanceRanges");
    QVERIFY(!shown.isEmpty());
    const QString recommendation = Shown("impedanceRecommendation");

    Tab().UseMeasurementFile(bad);
    QCOMPARE(Shown("measurementState"), QString::fromUtf8("Lecture du fichier « mauvais.s1p »…"));
    Tab().UseMeasurementFile(sparse);
    QCOMPARE(Shown("measurementState"), QString::fromUtf8("Lecture du fichier « rare.s1p »…"));
    QCOMPARE(TableRows("impedanceRanges"), shown);
    QCOMPARE(Shown("impedanceRecommendation"), recommendation);
    QVERIFY(WaitForResult());
    QVERIFY2(Shown("measurementState")
                 .startsWith(QString::fromUtf8("Mesure lue : 2 points de 1000 à 30000 kHz")),
             qPrintable(Shown("measurementState")));
    QVERIFY2(Shown("impedanceRecommendation")
                 .contains(QString::fromUtf8(
                     "À 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés")),
             qPrintable(Shown("impedanceRecommendation")));
    QVERIFY(reporter->messages.isEmpty());
}

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(ImpedanceTabTest)
#include "impedance_tab_test.moc"
