// SPDX-License-Identifier: GPL-3.0-or-later
// The Courbes window, offscreen: how it opens, what it shows for the main window's inputs and
// its own options, the check of a clicked length, errors, saving, and the map of arms.
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "formats/analysis_csv.h"
#include "tests/support/full_disk.h"
#include "window/courbes/chart_tab.h"
#include "window/courbes/courbes_window.h"
#include "window/courbes/map_tab.h"
#include "window/form1.h"

using levy::window::CourbesWindow;
using levy::window::Form1;

namespace {

// Drives the main window and its curves window through controls found by object name, then
// compares labels, table, plots and files with fixed French texts or with the core run directly on
// the same inputs. Before a test, init clears the saved options and Restart builds a new form,
// which owns the reporter and the curves window. Calculations run on other threads, so a test
// changes its inputs, waits for IsCalculating to turn false, and only then reads the result.
// HeldCalculation replaces the window's runner to make an older calculation end after a newer one.
struct RecordingReporter : levy::window::ErrorReporter {
    // Keeps the texts in order instead of showing them, so a test can count them, or check that a
    // fault meant for a label inside the window raised no message here.
    void ShowError(QWidget*, const QString& message) override { messages << message; }
    QStringList messages;
};

using Rows = QList<QStringList>;

// Runs the window's chart calculations, and holds the next one back until released, so
// that a newer calculation ends before it.
class HeldCalculation {
public:
    // The runner given to the window captures this object, so the window must outlive it and the
    // destructor must take the runner back.
    explicit HeldCalculation(CourbesWindow& window) : window_(window) {
        window_.SetChartRunner([this](CourbesWindow::ChartJob job) { return Run(std::move(job)); });
    }
    // Release comes first: a held job sits in acquire on a pool thread and would stay there for
    // good. The plain pool runner then replaces the one that points to this object.
    ~HeldCalculation() {
        Release();
        window_.SetChartRunner(&CourbesWindow::RunOnThreadPool);
    }
    // A copy would not be the object the window's runner points to, yet its destructor would open
    // the shared gate and reset the runner.
    HeldCalculation(const HeldCalculation&) = delete;
    HeldCalculation& operator=(const HeldCalculation&) = delete;

    // Applies to one calculation only: Run clears the flag when it takes the job, so later jobs
    // pass straight through.
    void HoldNext() { holdNext_ = true; }
    bool Holding() const { return holding_; }
    qsizetype Started() const { return started_; }
    // May be called twice, by the test and again by the destructor: the flag keeps the second call
    // from adding another permit to the gate.
    void Release() {
        if (holding_) {
            holding_ = false;
            gate_->release();
        }
    }

private:
    // Called by the window for a chart calculation. It returns a future at once in both cases;
    // when a job is held, the waiting is done on the pool thread, so the window's own thread stays
    // free to start the newer calculation.
    QFuture<levy::present::CourbesResult> Run(CourbesWindow::ChartJob job) {
        ++started_;
        if (!holdNext_) {
            return CourbesWindow::RunOnThreadPool(std::move(job));
        }
        holdNext_ = false;
        holding_ = true;
        // The job takes its own share of the gate, so the semaphore lives until the job has passed
        // it, even if this object has gone by then.
        return CourbesWindow::RunOnThreadPool([gate = gate_, job = std::move(job)] {
            gate->acquire();
            return job();
        });
    }

    CourbesWindow& window_;
    // Starts with no permit: acquire blocks until Release gives one.
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>(0);
    bool holdNext_ = false;
    bool holding_ = false;
    qsizetype started_ = 0;
};

}  // namespace

class CourbesWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings files of these tests and is deleted with the test object, so it outlasts
    // every form that saves into it.
    QTemporaryDir settingsFolder;
    std::unique_ptr<Form1> form;
    // Owned by the form: the pointer dangles once the form is reset, until Restart sets it again.
    RecordingReporter* reporter = nullptr;

    // Searches the whole tree below the parent. A missing name ends the test program through
    // qFatal, so callers use the result without a null check, and a renamed control shows up by
    // its name.
    template <typename T>
    T* In(QObject* parent, const char* name) {
        T* child = parent->findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) {
            qFatal("no child %s", name);
        }
        return child;
    }
    // Looked up anew at each call, since Restart replaces the form. It is null until the window is
    // first opened, and stays non-null after the window is closed.
    CourbesWindow* Courbes() { return form->findChild<CourbesWindow*>(); }
    QCustomPlot* Chart() { return In<QCustomPlot>(Courbes(), "chart"); }
    // Gives the text even while the label is hidden, so tests that care whether it is seen check
    // isVisible as well.
    QString Shown(const char* label) { return In<QLabel>(Courbes(), label)->text(); }
    QLineEdit* Option(const char* name) { return In<QLineEdit>(Courbes(), name); }

    // Replaces the selection with these rows of the list. Rows are positions, not frequencies: 0
    // is 1840 kHz, 4 is 7100 kHz and 6 is 14150 kHz.
    void SelectBands(std::initializer_list<int> rows) {
        auto* list = In<QListWidget>(form.get(), "List1");
        list->clearSelection();
        for (int row : rows) {
            list->item(row)->setSelected(true);
        }
    }
    void ChooseMediumImpedance() {
        QTest::mouseClick(In<QRadioButton>(form.get(), "Option1"), Qt::LeftButton);
    }
    // Relies on IsCalculating being true from the moment an input changes, the pause after typing
    // included; otherwise it would return at once with the old result on show. It gives false
    // after 20 s, so callers wrap it in QVERIFY.
    bool WaitForResult() {
        return QTest::qWaitFor([this] { return !Courbes()->IsCalculating(); }, 20000);
    }
    // QVERIFY returns from the function it stands in, so this helper has to be void, and a failure
    // here is recorded without leaving the calling test.
    void OpenAndWait() {
        form->OpenCourbes();
        QVERIFY(WaitForResult());
    }
    // Reads the model's display texts, so numbers come back as shown, with a decimal comma. The
    // result is empty when no range suits or when an error took the table's place.
    Rows TableRows() {
        const QAbstractItemModel* model = In<QTableView>(Courbes(), "ranges")->model();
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
    // The recommended range is the one set in bold. Without a font in the model the default one is
    // read, which is not bold, so a table with no recommendation gives -1.
    int BoldRow() {
        const QAbstractItemModel* model = In<QTableView>(Courbes(), "ranges")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::FontRole).value<QFont>().bold()) {
                return row;
            }
        }
        return -1;
    }
    // Finds a graph by its exact legend text, since its index depends on how many bands are drawn
    // before it. Null when there is none.
    QCPGraph* Graph(const QString& name) {
        for (int i = 0; i < Chart()->graphCount(); ++i) {
            if (Chart()->graph(i)->name() == name) {
                return Chart()->graph(i);
            }
        }
        return nullptr;
    }
    // Names in drawing order: the bands first, then the shading and the threshold, which is why
    // tests compare only the first few with mid(0, n).
    QStringList GraphNames() {
        QStringList names;
        for (int i = 0; i < Chart()->graphCount(); ++i) {
            names << Chart()->graph(i)->name();
        }
        return names;
    }
    // Right-clicks the control and returns its menu's entries, choosing one of them.
    QStringList ContextMenu(QAbstractScrollArea* control, const QString& choose) {
        QStringList entries;
        // Queued before the event is sent, because sendEvent is expected not to return until the
        // menu closes; the timer then fires inside the menu's own event loop. The references it
        // captures are still alive for the same reason.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a popup the list stays empty, and the caller's comparison fails with that.
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
                if (action->text() == choose) {
                    action->trigger();
                }
            }
            // Ends the menu's event loop. Without it sendEvent would not return and the test would
            // hang.
            menu->close();
        });
        // A scroll area gets its mouse events on the viewport, so the position is taken in the
        // viewport's coordinates and the event is sent there.
        const QPoint where = control->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                control->viewport()->mapToGlobal(where));
        QApplication::sendEvent(control->viewport(), &event);
        return entries;
    }

    QCustomPlot* Map() { return In<QCustomPlot>(Courbes(), "map"); }
    // The colour map is the first plottable of the map; the cast gives null for a plottable of
    // another kind.
    QCPColorMap* MapCells() { return qobject_cast<QCPColorMap*>(Map()->plottable(0)); }
    // Sets the size, the tab and the three arm fields before a single wait, since only the result
    // for the last state counts. At a sample every 0.1 m, a 20 m line has 201 samples, which the
    // width of 1300 has to show without merging.
    void OpenMapAndWait(const char* from, const char* to, const char* step) {
        form->OpenCourbes();
        Courbes()->resize(1300, 900);  // a cell for every sample of a 20 m line
        Courbes()->Tabs().setCurrentIndex(1);
        Option("armFrom")->setText(QString::fromLatin1(from));
        Option("armTo")->setText(QString::fromLatin1(to));
        Option("armStep")->setText(QString::fromLatin1(step));
        QVERIFY(WaitForResult());
    }
    // Every cell against the core's runs, one cell per arm and sample.
    void CompareMapWithTheCore(const levy::ArmSweep& sweep) {
        // The core runs with default options, so this comparison holds only while the window's own
        // options are at their defaults and its map has one column per sample.
        const levy::ArmMap map =
            levy::MapArms(levy::present::CourbesRequest(form->Inputs(), {}), sweep);
        QCPColorMapData* data = MapCells()->data();
        QCOMPARE(data->keySize(), int(map.lengths.size()));
        QCOMPARE(data->valueSize(), int(map.rows.size()));
        int suiting = 0;
        for (int y = 0; y < data->valueSize(); ++y) {
            for (int x = 0; x < data->keySize(); ++x) {
                // A cell of 1 or more means that the length suits all the selected bands for that
                // arm; lower values do not count as suiting.
                const bool suits = data->cell(x, y) >= 1.0;
                suiting += suits ? 1 : 0;
                QCOMPARE(suits,
                         levy::present::SuitsEveryBand(map.rows[std::size_t(y)], std::size_t(x)));
            }
        }
        // Both kinds of cell must occur: a map all of one kind would compare equal even with its
        // arms or lengths in the wrong order.
        QVERIFY(suiting > 0 && suiting < data->keySize() * data->valueSize());
    }
    // The main window's arm is marked by a straight line across the map, read here on the arm
    // axis. A hidden or absent line gives -1, which no arm can be.
    double MarkedArm() {
        for (int i = 0; i < Map()->itemCount(); ++i) {
            if (auto* line = qobject_cast<QCPItemStraightLine*>(Map()->item(i))) {
                return line->visible() ? line->point1->value() : -1.0;
            }
        }
        return -1.0;
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder.isValid());
        // Done before the first form exists, because setPath has no effect on QSettings objects
        // already made. It keeps the tests away from the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    }
    void init() {
        // Clearing has to come before Restart, as the windows read their options from these
        // settings.
        QSettings(QStringLiteral("levyline"), QStringLiteral("levyline")).clear();
        Restart();
    }
    // Destroying the form writes options still waiting to be saved. If that were left to the next
    // Restart, it would happen after init had cleared the settings and would leak into the next
    // test.
    void cleanup() { form.reset(); }

private:
    // A new main window, as at the program's next start.
    void Restart() {
        // The old form goes first, so that what it saves on its way out is there for the new one
        // to read. This function stands outside the slots because QtTest would run it as a test.
        form.reset();
        auto recording = std::make_unique<RecordingReporter>();
        // The plain pointer is taken before the move, after which the unique_ptr is empty.
        reporter = recording.get();
        form = std::make_unique<Form1>(std::move(recording));
        form->show();
        QApplication::setActiveWindow(form.get());
        // The window must be active before keys are sent: focusWidget and the shortcuts depend on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void opensFromTheReportsMenuAfterQtsOwnEntries();
    void opensFromTheListsMenuAndWithCtrlG();
    void tableAndRecommendationFollowTheInputs_data();
    void tableAndRecommendationFollowTheInputs();
    void chartDrawsEachBandTheThresholdAndTheRanges();
    void optionsSwitchColumnsAndAreRemembered();
    void unreadableOptionsShowAHintAndKeepTheLastValue();
    void clickChecksALengthAndHoverDoesNotReplot();
    void errorShowsInPlaceOfTheChartAndTheMainWindowStays();
    void followsTypingWithoutTouchingTheMainWindow();
    void savesImagesCsvAndTheReport();
    void aFileThatCannotBeWrittenIsToldAndLosesNothing();
    void everyControlIsNamedForKeyboardAndReaders();
    void mapShowsWhichArmAndLineSuitAndFollowsTheInputs();
    void mapArmFieldsHintAndAreRemembered();
    void mapReadoutFollowsThePointerWithoutReplotting();
    void mapSavesItsImage();
    void optionsAreSavedSoonAfterTheyChangeAndOnceForATypedValue();
    void optionsThatCannotBeSavedAreToldOnceAndTheOldFileStays();
    void optionsInAFolderThatCannotBeMadeAreTold();
    void savedOptionsReadBackAsTyped();
    void hintsNeverMoveTheFields();
    void aLongMapShowsItsProgressAndMarksTheOldOneStale();
    void longArmsKeepDistinctTickLabels();
    void everyFieldRefusesAnOverlongPasteWhole();
};

void CourbesWindowTest::opensFromTheReportsMenuAfterQtsOwnEntries() {
    auto* report = In<QPlainTextEdit>(form.get(), "Text3");
    QVERIFY(report->toolTip().contains(QString::fromUtf8("Clic droit")));
    const QStringList entries = ContextMenu(report, QString::fromUtf8("Courbes et plages…"));
    QVERIFY2(entries.size() > 5, qPrintable(entries.join('|')));
    QCOMPARE(entries.mid(entries.size() - 3),
             QStringList({"-", QString::fromUtf8("Courbes et plages…"),
                          QString::fromUtf8("Enregistrer le rapport…")}));
    // Opens the menu a second time, choosing nothing: the entries before the last three must be
    // the same ones, so the added entries follow the standard ones and do not pile up between two
    // openings.
    QCOMPARE(entries.mid(0, entries.size() - 3),
             ContextMenu(report, QString()).mid(0, entries.size() - 3));
    QVERIFY(Courbes() != nullptr);
    QVERIFY(Courbes()->isVisible());
    QVERIFY(Courbes()->isWindow());
    QCOMPARE(Courbes()->windowTitle(), QString("Courbes et plages"));
    // With this attribute set, Qt would count the curves window among those that keep the program
    // running after the main window has closed.
    QVERIFY(!Courbes()->testAttribute(Qt::WA_QuitOnClose));
}

void CourbesWindowTest::opensFromTheListsMenuAndWithCtrlG() {
    const QStringList entries = ContextMenu(In<QListWidget>(form.get(), "List1"), QString());
    QCOMPARE(entries, QStringList({QString::fromUtf8("Courbes et plages…"),
                                   QString::fromUtf8("Enregistrer le rapport…")}));
    // Showing the menu creates nothing; the window is made when its entry is chosen.
    QVERIFY(Courbes() == nullptr);
    QApplication::setActiveWindow(form.get());
    // The key goes to whichever control has the focus, so the shortcut has to work from there and
    // not only when sent to the form itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(Courbes() != nullptr && Courbes()->isVisible());
    // A second opening shows the same window, caught up with what changed while it was closed.
    QVERIFY(WaitForResult());
    CourbesWindow* first = Courbes();
    Courbes()->close();
    // Changes the selection while the window is closed. Reopening must bring back the same object,
    // not a second one, with the curve of the new band.
    SelectBands({4});
    ContextMenu(In<QListWidget>(form.get(), "List1"), QString::fromUtf8("Courbes et plages…"));
    QCOMPARE(form->findChildren<CourbesWindow*>().size(), 1);
    QCOMPARE(Courbes(), first);
    QVERIFY(first->isVisible());
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().first(), QString("7100 kHz"));
}

// QtTest calls this before the test of the same name and runs that test once per row. The cells of
// a table row are first length, last length, centre, margin, weakest band and its factor.
void CourbesWindowTest::tableAndRecommendationFollowTheInputs_data() {
    QTest::addColumn<QStringList>("boxes");  // Text4 (arm), Text5 (max)
    QTest::addColumn<QList<int>>("bands");
    QTest::addColumn<bool>("medium");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("recommended");
    QTest::addColumn<QString>("recommendation");
    const QString dash = QString::fromUtf8("—");
    // Centre and margin are cut to a tenth, not rounded: 15,5 to 20,0 has its middle at 17,75 and
    // half its width is 2,25, shown as 17,7 and 2,2. Its margin beats the 2,0 of the first range,
    // so row 1 is recommended.
    QTest::newRow("7100 kHz") << QStringList{"10", "20"} << QList<int>{4} << false
                              << Rows{{"0,0", "4,0", "2,0", "2,0", "7100 kHz", "0,94"},
                                      {"15,5", "20,0", "17,7", "2,2", "7100 kHz", "0,95"}}
                              << 1
                              << QString::fromUtf8(
                                     "Longueur conseillée : 17,7 m (± 2,2 m) — bande la plus "
                                     "faible : 7100 kHz (0,95)");
    // Both margins read 1,8, but 13,8 to 17,5 spans 37 tenths against 36 for 2,1 to 5,7, and the
    // wider range is the one recommended.
    QTest::newRow("three bands, medium")
        << QStringList{"10", "20"} << QList<int>{2, 4, 6} << true
        << Rows{{"2,1", "5,7", "3,9", "1,8", "7100 kHz", "0,81"},
                {"13,8", "17,5", "15,6", "1,8", "7100 kHz", "0,81"}}
        << 1
        << QString::fromUtf8(
               "Longueur conseillée : 15,6 m (± 1,8 m) — bande la plus faible : 7100 kHz (0,81)");
    // The maximum of 15,4 m cuts the second range to 0,3 m, so the first one, with a margin of 1,7
    // m, is now recommended.
    QTest::newRow("decimal commas, read as Calculer reads them")
        << QStringList{"10,5", "15,4"} << QList<int>{4} << false
        << Rows{{"0,0", "3,5", "1,7", "1,7", "7100 kHz", "0,94"},
                {"15,1", "15,4", "15,2", "0,1", "7100 kHz", "0,81"}}
        << 0
        << QString::fromUtf8(
               "Longueur conseillée : 1,7 m (± 1,7 m) — bande la plus faible : 7100 kHz (0,94)");
    // With no band selected nothing rules a length out: one range covers 0 to 20 m, and there is
    // no weakest band to name, in the table or in the sentence.
    QTest::newRow("no band") << QStringList{"10", "20"} << QList<int>{} << false
                             << Rows{{"0,0", "20,0", "10,0", "10,0", dash, dash}} << 0
                             << QString::fromUtf8("Longueur conseillée : 10,0 m (± 10,0 m)");
    // All 13 bands together leave no common length, so the table is empty, no row is bold (-1),
    // and the sentence says so.
    QTest::newRow("every band") << QStringList{"10", "20"}
                                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << false
                                << Rows{} << -1
                                << QString::fromUtf8(
                                       "Aucune longueur ne convient à toutes les bandes.");
}

void CourbesWindowTest::tableAndRecommendationFollowTheInputs() {
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, bands);
    QFETCH(bool, medium);
    QFETCH(Rows, rows);
    QFETCH(int, recommended);
    QFETCH(QString, recommendation);
    // Opened before the inputs are set, so the results below come from following the main window
    // and not from reading it once on opening.
    OpenAndWait();
    In<QLineEdit>(form.get(), "Text4")->setText(boxes[0]);
    In<QLineEdit>(form.get(), "Text5")->setText(boxes[1]);
    // SelectBands takes an initializer list, which a QList cannot be turned into; it only clears
    // here, and the loop adds the rows.
    SelectBands({});
    for (int band : bands) {
        In<QListWidget>(form.get(), "List1")->item(band)->setSelected(true);
    }
    if (medium) {
        ChooseMediumImpedance();
    }
    QVERIFY(WaitForResult());
    QCOMPARE(TableRows(), rows);
    QCOMPARE(BoldRow(), recommended);
    QCOMPARE(Shown("recommendation"), recommendation);
}

void CourbesWindowTest::chartDrawsEachBandTheThresholdAndTheRanges() {
    SelectBands({4, 6});
    OpenAndWait();
    QCOMPARE(GraphNames(),
             QStringList({"7100 kHz", "14150 kHz", "Toutes les bandes conviennent", "Seuil 0,80"}));
    QCOMPARE(Chart()->xAxis->range().lower, 0.0);
    QCOMPARE(Chart()->xAxis->range().upper, 20.0);

    const levy::present::MainInputs inputs = form->Inputs();
    // The same inputs go straight to the core with default options, so the curves are checked
    // against computed factors and not against stored numbers.
    const levy::Analysis analysis = levy::Analyse(levy::present::CourbesRequest(inputs, {}));
    for (int column = 0; column < 2; ++column) {
        const QSharedPointer<QCPGraphDataContainer> data = Chart()->graph(column)->data();
        // A 20 m line is short enough to be drawn sample by sample; far longer lines are thinned
        // before drawing, and this equality would not hold for them.
        QCOMPARE(data->size(), int(analysis.sampleCount));
        for (int i = 0; i < data->size(); ++i) {
            QCOMPARE(data->at(i)->key, analysis.lengths[std::size_t(i)]);
            QCOMPARE(data->at(i)->value, analysis.Factor(std::size_t(i), std::size_t(column)));
        }
    }
    const auto threshold = Graph("Seuil 0,80")->data();
    // Two points are enough for a level line, from the start of the axis to the maximum length.
    QCOMPARE(threshold->size(), 2);
    QCOMPARE(threshold->at(0)->value, 0.8);
    QCOMPARE(threshold->at(1)->key, 20.0);

    // Shaded from at least half a step before each range's first length to as far past its last.
    const auto shade = Graph("Toutes les bandes conviennent")->data();
    // The shading is a curve of two points a range: at 1 or above where the range starts, and at 0
    // where it ends.
    QCOMPARE(shade->size(), int(2 * analysis.ranges.size()));
    for (std::size_t r = 0; r < analysis.ranges.size(); ++r) {
        const auto start = shade->at(int(2 * r));
        const auto end = shade->at(int(2 * r + 1));
        const double first = analysis.lengths[analysis.ranges[r].first];
        const double last = analysis.lengths[analysis.ranges[r].last];
        // For a first length of 15.5 m the shading must start above 15.3 m and no later than 15.45
        // m. The 1e-9 takes up the rounding of lengths that are tenths in binary.
        QVERIFY(start->key <= first - 0.05 + 1e-9 && start->key > first - 0.2);
        QVERIFY(end->key >= last + 0.05 - 1e-9 && end->key < last + 0.2);
        QVERIFY(start->value >= 1.0);
        QCOMPARE(end->value, 0.0);
    }
    const double centre = analysis.lengths[analysis.ranges[analysis.recommended.value()].centre];
    const QString mark = QString::fromUtf8("Conseillée : ") +
                         QString::fromStdString(levy::present::FrenchDecimal(centre, 1)) + " m";
    // The label is looked for by type, visibility and text, because its place among the chart's
    // items is not fixed.
    bool marked = false;
    for (int i = 0; i < Chart()->itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(Chart()->item(i)); text && text->visible()) {
            marked = marked || text->text() == mark;
        }
    }
    QVERIFY(marked);
}

void CourbesWindowTest::optionsSwitchColumnsAndAreRemembered() {
    SelectBands({0, 4});
    OpenAndWait();
    QCOMPARE(GraphNames().mid(0, 2), QStringList({"1840 kHz", "7100 kHz"}));

    // Switches the columns from one frequency a band to the band's limits, which shows in the
    // legend names.
    In<QCheckBox>(Courbes(), "wholeBand")->click();
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().mid(0, 2), QStringList({"1810-1850 kHz", "7000-7200 kHz"}));
    // The second plan widens the lowest band from 1810-1850 to 1810-2000 kHz and leaves 7000-7200
    // kHz alone, so one name must change and the other must not.
    In<QComboBox>(Courbes(), "plan")->setCurrentIndex(1);
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().mid(0, 2), QStringList({"1810-2000 kHz", "7000-7200 kHz"}));

    Option("extraFrequencies")->setText(QStringLiteral("10100"));
    QVERIFY(Courbes()->IsCalculating());  // waits for a pause in the typing
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().mid(0, 3),
             QStringList({"1810-2000 kHz", "7000-7200 kHz", "10100-10150 kHz"}));

    // Back to single frequencies, the typed 10100 stands for itself again; with whole bands on, it
    // had been widened to 10100-10150 kHz.
    In<QCheckBox>(Courbes(), "wholeBand")->click();
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().mid(0, 3), QStringList({"1840 kHz", "7100 kHz", "10100 kHz"}));

    // An uncertain factor only narrows the ranges.
    SelectBands({4});
    Option("extraFrequencies")->clear();
    QVERIFY(WaitForResult());
    const Rows exact = TableRows();
    // One value has a comma and the other a point: both must be read, and both are expected back
    // unchanged after the restart.
    Option("wireUncertainty")->setText(QStringLiteral("0,02"));
    Option("lineUncertainty")->setText(QStringLiteral("0.01"));
    QVERIFY(WaitForResult());
    const Rows uncertain = TableRows();
    // Rows are compared in pairs below, so the uncertainty must not have removed or split a range.
    QCOMPARE(uncertain.size(), exact.size());
    QVERIFY(uncertain != exact);
    const auto metres = [](const QString& text) {
        return QString(text).replace(',', '.').toDouble();
    };
    for (int row = 0; row < exact.size(); ++row) {
        // A range may only start later and end sooner: a length that suits with an uncertain
        // factor must also suit with the exact one.
        QVERIFY(metres(uncertain[row][0]) >= metres(exact[row][0]));
        QVERIFY(metres(uncertain[row][1]) <= metres(exact[row][1]));
    }

    // The next start finds the options as they were left.
    In<QCheckBox>(Courbes(), "wholeBand")->click();
    QVERIFY(WaitForResult());
    Restart();
    OpenAndWait();
    QVERIFY(In<QCheckBox>(Courbes(), "wholeBand")->isChecked());
    QCOMPARE(In<QComboBox>(Courbes(), "plan")->currentText(), QString::fromUtf8("IARU Région 1"));
    QCOMPARE(Option("wireUncertainty")->text(), QString("0,02"));
    QCOMPARE(Option("lineUncertainty")->text(), QString("0.01"));
    QCOMPARE(Option("extraFrequencies")->text(), QString());
}

void CourbesWindowTest::unreadableOptionsShowAHintAndKeepTheLastValue() {
    SelectBands({4});
    OpenAndWait();
    Option("extraFrequencies")->setText(QStringLiteral("5360"));
    QVERIFY(WaitForResult());
    QCOMPARE(GraphNames().mid(0, 2), QStringList({"7100 kHz", "5360 kHz"}));
    QCOMPARE(Shown("extraFrequenciesHint"), QString());

    // One bad word refuses the whole text. The hint quotes that word, and the curves stay with the
    // last list that could be read.
    Option("extraFrequencies")->setText(QStringLiteral("5360 abc"));
    QVERIFY(WaitForResult());
    QVERIFY(Shown("extraFrequenciesHint").contains(QString::fromUtf8("« abc »")));
    QCOMPARE(GraphNames().mid(0, 2), QStringList({"7100 kHz", "5360 kHz"}));

    const Rows before = TableRows();
    // A negative uncertainty is a number but not an allowed one: it is treated like unreadable
    // text, so the table does not move.
    Option("wireUncertainty")->setText(QStringLiteral("-0,02"));
    QVERIFY(WaitForResult());
    QVERIFY(!Shown("wireUncertaintyHint").isEmpty());
    QCOMPARE(TableRows(), before);
    QVERIFY(reporter->messages.isEmpty());

    // Readable but too large for the line's factor: the core's message, in place of the chart.
    Option("wireUncertainty")->clear();
    Option("lineUncertainty")->setText(QStringLiteral("0,92"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("wireUncertaintyHint"), QString());
    QVERIFY(Shown("error").startsWith(QString::fromUtf8("L'écart du coefficient de la ligne")));
    QVERIFY(In<QLabel>(Courbes(), "error")->isVisible());
}

void CourbesWindowTest::clickChecksALengthAndHoverDoesNotReplot() {
    SelectBands({4});
    OpenAndWait();
    QCustomPlot* chart = Chart();
    // coordToPixel depends on the axes as last laid out, so the chart is drawn once before pixels
    // are worked out from lengths.
    chart->replot();
    const QPoint at(qRound(chart->xAxis->coordToPixel(10.0)),
                    qRound(chart->yAxis->coordToPixel(0.5)));
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
    // 10,0 m lies between the ranges that end at 4,0 m and start at 15,5 m: lengthening takes 15,5
    // - 10,0 = 5,5 m and shortening 10,0 - 4,0 = 6,0 m.
    QVERIFY2(Shown("check").endsWith(QString::fromUtf8(
                 "déjà coupée à 10,0 m ? Rallonger de 5,5 m ou raccourcir de 6,0 m")),
             qPrintable(Shown("check")));
    QVERIFY(
        Shown("check").startsWith(QString::fromUtf8("À 10,0 m, seuil 0,80 pas atteint par "
                                                    "7100 kHz (")));

    // The check follows the inputs: with a longer maximum the same length is measured again.
    In<QLineEdit>(form.get(), "Text5")->setText(QStringLiteral("40"));
    QVERIFY(WaitForResult());
    QVERIFY(Shown("check").contains(QString::fromUtf8("déjà coupée à 10,0 m ?")));

    // Created after the click and the new calculation, so that it counts only what the pointer's
    // move causes.
    QSignalSpy replots(chart, &QCustomPlot::afterReplot);
    const QPoint over(qRound(chart->xAxis->coordToPixel(17.7)), at.y());
    QMouseEvent move(QEvent::MouseMove, over, chart->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    // Lets a replot that was merely queued take place, so it would be counted too.
    QApplication::processEvents();
    QCPItemText* readout = nullptr;
    for (int i = 0; i < chart->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(chart->item(i));
        // The hover text is told from the chart's other labels by its layer, which can be redrawn
        // without the full replot that emits afterReplot.
        if (text && text->layer()->name() == QStringLiteral("readout")) {
            readout = text;
        }
    }
    QVERIFY(readout != nullptr);
    QVERIFY(readout->visible());
    QCOMPARE(readout->text(), QString::fromUtf8("17,7 m\n7100 kHz : 0,95"));
    QCOMPARE(replots.count(), 0);
}

void CourbesWindowTest::errorShowsInPlaceOfTheChartAndTheMainWindowStays() {
    SelectBands({4});
    OpenAndWait();
    // Kept to show that a fault in the curves window leaves the main window's last report as it
    // was.
    const QString report = In<QPlainTextEdit>(form.get(), "Text3")->toPlainText();
    In<QLineEdit>(form.get(), "Text1")->setText(QStringLiteral("0"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("error"), QString::fromUtf8("Division par zéro : le coefficient de vélocité "
                                               "du fil d'antenne vaut 0."));
    QVERIFY(In<QLabel>(Courbes(), "error")->isVisible());
    // Nothing computed from the earlier inputs may stay usable next to an error: the chart is
    // hidden, the table is emptied and the export is disabled.
    QVERIFY(!Chart()->isVisible());
    QVERIFY(TableRows().isEmpty());
    QVERIFY(!In<QPushButton>(Courbes(), "exportCsv")->isEnabled());
    QVERIFY(reporter->messages.isEmpty());
    QCOMPARE(In<QPlainTextEdit>(form.get(), "Text3")->toPlainText(), report);
    QCOMPARE(In<QLineEdit>(form.get(), "Text1")->text(), QString("0"));

    // A valid factor must bring everything back without reopening the window.
    In<QLineEdit>(form.get(), "Text1")->setText(QStringLiteral("0,95"));
    QVERIFY(WaitForResult());
    QVERIFY(Chart()->isVisible());
    QCOMPARE(TableRows().size(), 2);
    QCOMPARE(In<QLineEdit>(form.get(), "Text1")->text(), QString("0,95"));
}

void CourbesWindowTest::followsTypingWithoutTouchingTheMainWindow() {
    OpenAndWait();
    auto* max = In<QLineEdit>(form.get(), "Text5");
    // The largest scan, overtaken by a small one that ends first: only the latest is shown.
    HeldCalculation held(*Courbes());
    // Starts counting when no calculation is running, as the runner's own count does, so ended and
    // started can be compared.
    QSignalSpy ended(Courbes(), &CourbesWindow::calculationEnded);
    SelectBands({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The calculation for the new bands has to finish before HoldNext, or it would be the one held
    // instead of the 10000 m scan.
    QVERIFY(QTest::qWaitFor([&] { return !Courbes()->IsCalculating(); }, 20000));
    held.HoldNext();
    max->setText(QStringLiteral("10000"));
    QVERIFY(QTest::qWaitFor([&] { return held.Holding(); }, 20000));
    max->setText(QStringLiteral("30,5"));
    QVERIFY(WaitForResult());
    // One short: the long scan is still held. WaitForResult succeeded all the same, since
    // IsCalculating speaks for the latest inputs only.
    QCOMPARE(ended.count(), held.Started() - 1);
    held.Release();
    // The overtaken calculation also signals its end, so after this wait its late result has
    // reached the window and must have been dropped.
    QVERIFY(QTest::qWaitFor([&] { return ended.count() == held.Started(); }, 20000));
    QVERIFY(qAbs(Chart()->xAxis->range().upper - 30.5) < 1e-9);
    QCOMPARE(max->text(), QString("30,5"));
    // Still the bare heading: the curves followed the typing without starting the main window's
    // own calculation.
    QCOMPARE(In<QPlainTextEdit>(form.get(), "Text3")->toPlainText(),
             QString("Longueurs de lignes possibles\n"));

    max->setText(QStringLiteral("10000"));
    QVERIFY(WaitForResult());
    QVERIFY(qAbs(Chart()->xAxis->range().upper - 10000.0) < 1e-6);
    // What is drawn is what the pixels can show, not 100 001 points a band.
    QVERIFY(Chart()->graph(0)->data()->size() < 10000);
}

void CourbesWindowTest::savesImagesCsvAndTheReport() {
    SelectBands({4});
    OpenAndWait();
    QTemporaryDir folder;
    auto& tab = Courbes()->ChartTab();
    const QString png = folder.filePath("courbes.png");
    const QString svg = folder.filePath("courbes.svg");
    const QString pdf = folder.filePath("courbes.pdf");
    const QString csv = folder.filePath("courbes.csv");
    QVERIFY(tab.SaveImage(png));
    QVERIFY(tab.SaveImage(svg));
    QVERIFY(tab.SaveImage(pdf));
    QVERIFY(tab.ExportCsv(csv));
    QVERIFY(reporter->messages.isEmpty());

    QImage image(png);
    QVERIFY(!image.isNull());
    // The picture must be no narrower than the chart on screen, so saving loses no detail.
    QVERIFY(image.width() >= Chart()->width());
    QSvgRenderer drawing(svg);
    QVERIFY(drawing.isValid());
    QFile document(pdf);
    QVERIFY(document.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters.
    QVERIFY(document.read(5) == "%PDF-");
    QFile table(csv);
    QVERIFY(table.open(QIODevice::ReadOnly));
    const levy::Analysis analysis =
        levy::Analyse(levy::present::CourbesRequest(form->Inputs(), {}));
    // Compared byte for byte with the core's export for the same inputs and default options, so
    // the window may add or convert nothing.
    QCOMPARE(table.readAll(), QByteArray::fromStdString(levy::AnalysisCsv(analysis)));

    // Fills the report first; before this click it holds only its heading.
    QTest::mouseClick(In<QPushButton>(form.get(), "Command1"), Qt::LeftButton);
    const QString report = folder.filePath("rapport.txt");
    QVERIFY(form->SaveReport(report));
    QFile saved(report);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()),
             In<QPlainTextEdit>(form.get(), "Text3")->toPlainText());
}

void CourbesWindowTest::aFileThatCannotBeWrittenIsToldAndLosesNothing() {
    SelectBands({4});
    OpenAndWait();
    QTemporaryDir folder;
    QFile file(folder.filePath("fichier"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Beneath a file, a folder cannot be made, even for root.
    const QString beneath = folder.filePath("fichier/sous-dossier/");
    auto& tab = Courbes()->ChartTab();
    const Rows rows = TableRows();
    for (const char* name : {"courbes.png", "courbes.svg", "courbes.pdf"}) {
        QVERIFY(!tab.SaveImage(beneath + name));
    }
    QVERIFY(!tab.ExportCsv(beneath + "courbes.csv"));
    QVERIFY(!form->SaveReport(beneath + "rapport.txt"));
    // Three images, the CSV and the report: one message for each failed save.
    QCOMPARE(reporter->messages.size(), 5);
    for (const QString& message : reporter->messages) {
        QVERIFY2(
            message.startsWith(QString::fromUtf8("Impossible d'écrire le fichier « ") + beneath),
            qPrintable(message));
    }
    QCOMPARE(TableRows(), rows);
    QVERIFY(Chart()->isVisible());
    QCOMPARE(In<QPlainTextEdit>(form.get(), "Text3")->toPlainText(),
             QString("Longueurs de lignes possibles\n"));
}

void CourbesWindowTest::everyControlIsNamedForKeyboardAndReaders() {
    OpenAndWait();
    QSet<QChar> mnemonics;
    for (QLabel* label : Courbes()->findChildren<QLabel*>()) {
        // Only a label with a buddy leads the keyboard to a field, so plain texts need no
        // mnemonic.
        if (label->buddy() != nullptr) {
            const qsizetype amp = label->text().indexOf('&');
            QVERIFY2(amp >= 0, qPrintable(label->text()));
            // Lower case, because Alt with a letter makes no difference between the cases and A
            // and a would clash.
            mnemonics << label->text().at(amp + 1).toLower();
            QVERIFY2(!label->buddy()->accessibleName().isEmpty(), qPrintable(label->text()));
        }
    }
    // Push buttons and check boxes are gathered by type: a search for all abstract buttons would
    // also bring in the tool buttons Qt makes for a tab bar.
    QList<QAbstractButton*> buttons;
    for (QPushButton* button : Courbes()->findChildren<QPushButton*>()) {
        buttons << button;
    }
    for (QCheckBox* box : Courbes()->findChildren<QCheckBox*>()) {
        buttons << box;
    }
    for (QAbstractButton* button : buttons) {
        const qsizetype amp = button->text().indexOf('&');
        QVERIFY2(amp >= 0, qPrintable(button->text()));
        mnemonics << button->text().at(amp + 1).toLower();
        QVERIFY(!button->accessibleName().isEmpty());
    }
    // None shared, but for "Enregistrer l'image…", which saves the picture of the tab shown.
    QCOMPARE(mnemonics.size(), 12);
    QCOMPARE(In<QPushButton>(Courbes(), "saveMapImage")->text(),
             In<QPushButton>(Courbes(), "saveImage")->text());
    QVERIFY(Courbes()->minimumWidth() >= 600 && Courbes()->minimumHeight() >= 500);
    QCOMPARE(Courbes()->Tabs().tabText(0), QString("&Courbes et plages"));
    QCOMPARE(Courbes()->Tabs().tabText(1), QString::fromUtf8("Carte b&ras × ligne"));
}

void CourbesWindowTest::mapShowsWhichArmAndLineSuitAndFollowsTheInputs() {
    SelectBands({2, 4, 6});
    ChooseMediumImpedance();
    OpenMapAndWait("5", "15", "0,5");
    // The sweep is in whole centimetres: 5 to 15 m by 0,5 m is 500 to 1500 by 50, which makes 1000
    // / 50 + 1 = 21 arms.
    CompareMapWithTheCore({500, 1500, 50});
    QCOMPARE(MarkedArm(), 10.0);
    QCOMPARE(Shown("mapSummary"),
             QString::fromUtf8("21 bras sur 21 (de 5,00 à 15,00 m) trouvent une longueur de "
                               "ligne qui convient à toutes les bandes."));

    // Changes the arm and the bands together: the line that marks the arm moves to 12,5 m, and the
    // cells have to match a fresh run of the core.
    In<QLineEdit>(form.get(), "Text4")->setText(QStringLiteral("12,5"));
    SelectBands({4, 8});
    QVERIFY(WaitForResult());
    CompareMapWithTheCore({500, 1500, 50});
    QCOMPARE(MarkedArm(), 12.5);

    In<QLineEdit>(form.get(), "Text1")->setText(QStringLiteral("0"));
    QVERIFY(WaitForResult());
    QVERIFY(In<QLabel>(Courbes(), "mapError")->isVisible());
    QCOMPARE(Shown("mapError"), QString::fromUtf8("Division par zéro : le coefficient de vélocité "
                                                  "du fil d'antenne vaut 0."));
    // As in the chart's tab, an error leaves no old picture that could be saved.
    QVERIFY(!In<QPushButton>(Courbes(), "saveMapImage")->isEnabled());
    In<QLineEdit>(form.get(), "Text1")->setText(QStringLiteral("0,95"));
    QVERIFY(WaitForResult());
    QVERIFY(Map()->isVisible());
}

void CourbesWindowTest::mapArmFieldsHintAndAreRemembered() {
    SelectBands({4});
    OpenMapAndWait("5", "15", "0,5");
    QCOMPARE(MapCells()->data()->valueSize(), 21);
    // A step of zero, a step finer than a centimetre, a word, and an end of 4 m below the start of
    // 5 m: the last is a valid number and wrong only against the other field.
    const struct {
        const char* field;
        const char* text;
        const char* hint;
    } faults[] = {{"armStep", "0", "armStepHint"},
                  {"armStep", "0,005", "armStepHint"},
                  {"armFrom", "cinq", "armFromHint"},
                  {"armTo", "4", "armToHint"}};
    for (const auto& fault : faults) {
        const QString kept = Option(fault.field)->text();
        Option(fault.field)->setText(QString::fromUtf8(fault.text));
        QVERIFY(WaitForResult());
        QVERIFY2(!Shown(fault.hint).isEmpty(), fault.text);
        QVERIFY(In<QLabel>(Courbes(), fault.hint)->isVisible());
        QCOMPARE(MapCells()->data()->valueSize(), 21);  // the arms read before
        // Put back before the next case, so that a hint can come only from the field under test.
        Option(fault.field)->setText(kept);
        QVERIFY(WaitForResult());
        QVERIFY(Shown(fault.hint).isEmpty());
    }
    Option("armStep")->setText(QStringLiteral("0,25"));
    QVERIFY(WaitForResult());
    // 10 m by 0,25 m gives 40 steps and so 41 arms.
    QCOMPARE(MapCells()->data()->valueSize(), 41);
    QVERIFY(reporter->messages.isEmpty());

    Restart();
    // No wait is needed: the fields are filled on opening, before a calculation ends.
    form->OpenCourbes();
    QCOMPARE(Option("armFrom")->text(), QString("5"));
    QCOMPARE(Option("armTo")->text(), QString("15"));
    QCOMPARE(Option("armStep")->text(), QString("0,25"));
}

void CourbesWindowTest::mapReadoutFollowsThePointerWithoutReplotting() {
    SelectBands({2, 4, 6});
    ChooseMediumImpedance();
    OpenMapAndWait("5", "15", "0,5");
    QCustomPlot* map = Map();
    map->replot();
    QSignalSpy replots(map, &QCustomPlot::afterReplot);
    // The arm of 10 m and the line of 15,6 m are the recommended length of the three-band case in
    // the table's test, so the readout must name the same weakest band and 0,81.
    const QPoint over(qRound(map->xAxis->coordToPixel(15.6)),
                      qRound(map->yAxis->coordToPixel(10.0)));
    QMouseEvent move(QEvent::MouseMove, over, map->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    QApplication::processEvents();
    QCPItemText* readout = nullptr;
    for (int i = 0; i < map->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(map->item(i));
        if (text && text->layer()->name() == QStringLiteral("readout")) {
            readout = text;
        }
    }
    QVERIFY(readout != nullptr && readout->visible());
    QCOMPARE(readout->text(), QString::fromUtf8("Bras 10,00 m, ligne 15,6 m\nToutes les bandes "
                                                "conviennent\nBande la plus faible : 7100 kHz "
                                                "(0,81)"));
    QCOMPARE(replots.count(), 0);
}

void CourbesWindowTest::mapSavesItsImage() {
    SelectBands({4});
    // 39 m by 0,05 m makes 781 arms, a much denser map than in the other tests.
    OpenMapAndWait("1", "40", "0,05");
    QTemporaryDir folder;
    auto& tab = Courbes()->MapTab();
    QVERIFY(tab.SaveImage(folder.filePath("carte.png")));
    QVERIFY(tab.SaveImage(folder.filePath("carte.svg")));
    QVERIFY(tab.SaveImage(folder.filePath("carte.pdf")));
    QVERIFY(reporter->messages.isEmpty());
    QImage image(folder.filePath("carte.png"));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= Map()->width());
    QVERIFY(QSvgRenderer(folder.filePath("carte.svg")).isValid());
    QFile document(folder.filePath("carte.pdf"));
    QVERIFY(document.open(QIODevice::ReadOnly));
    QVERIFY(document.read(5) == "%PDF-");
    // The path runs through carte.png, which is a file by now, so the folder cannot exist and the
    // save must fail with a single message.
    QVERIFY(!tab.SaveImage(folder.filePath("carte.png/sous-dossier/carte.png")));
    QCOMPARE(reporter->messages.size(), 1);
}

namespace {

// The raw bytes, to show that a failed save left the file as it was; empty when it cannot be
// opened.
QByteArray SettingsFile() {
    QFile file(QSettings(QStringLiteral("levyline"), QStringLiteral("levyline")).fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key not yet written gives an empty text, so a wait on this value simply goes on until the save
// has happened.
QString Saved(const char* key) {
    return QSettings(QStringLiteral("levyline"), QStringLiteral("levyline"))
        .value(QString::fromLatin1(key))
        .toString();
}

}  // namespace

// On disk while the window still lives, as a killed program leaves it; a value typed key by key
// is written once.
void CourbesWindowTest::optionsAreSavedSoonAfterTheyChangeAndOnceForATypedValue() {
    OpenAndWait();
    // Used here for its count: the limit is large enough for the saves to succeed.
    const levy::test::FullDiskForSaves counting(1 << 20);
    for (const char* text : {"0", "0,", "0,0", "0,02"}) {
        Option("wireUncertainty")->setText(QString::fromLatin1(text));
    }
    Option("armStep")->setText(QStringLiteral("0,1"));
    // Nothing is written while the changes are still coming in; the five changes above, in two
    // fields, must then share one save.
    QCOMPARE(counting.Saves(), 0);
    QVERIFY(QTest::qWaitFor([&] { return counting.Saves() == 1; }, 5000));
    QCOMPARE(Saved("courbes/ecart_coef_fil"), QString("0,02"));
    QCOMPARE(Saved("courbes/carte_bras_pas"), QString("0,1"));
    // Long enough for a second, late save to show itself.
    QTest::qWait(1500);
    QCOMPARE(counting.Saves(), 1);
    form.reset();  // nothing changed since: nothing more written
    QCOMPARE(counting.Saves(), 1);
}

void CourbesWindowTest::optionsThatCannotBeSavedAreToldOnceAndTheOldFileStays() {
    OpenAndWait();
    Option("wireUncertainty")->setText(QStringLiteral("0,02"));
    QVERIFY(QTest::qWaitFor([] { return Saved("courbes/ecart_coef_fil") == "0,02"; }, 5000));
    // Taken after a good save, so there is real content that the failing ones could damage.
    const QByteArray before = SettingsFile();
    QLabel* notice = In<QLabel>(Courbes(), "optionsNotice");
    QVERIFY(!notice->isVisible());
    {
        // Lasts to the end of this block; after it, saves have room again.
        const levy::test::FullDiskForSaves full(10);
        Option("wireUncertainty")->setText(QStringLiteral("0,03"));
        QVERIFY(QTest::qWaitFor([&] { return full.Saves() == 1; }, 5000));
        QVERIFY(notice->isVisible());
        const QString told = notice->text();
        QVERIFY2(told.startsWith(QString::fromUtf8("Les options de cette fenêtre ne peuvent pas "
                                                   "être enregistrées dans « ")),
                 qPrintable(told));
        QVERIFY(
            told.contains(QString::fromUtf8(" » : le disque est plein. Elles valent jusqu'à "
                                            "la fermeture du programme.")));
        // A second failure, with the same cause: another attempt is counted, but the notice keeps
        // its text and no message is raised.
        Option("lineUncertainty")->setText(QStringLiteral("0,01"));
        QVERIFY(QTest::qWaitFor([&] { return full.Saves() == 2; }, 5000));
        QCOMPARE(notice->text(), told);
        QCOMPARE(SettingsFile(), before);
        QVERIFY(reporter->messages.isEmpty());
    }
    // The next change tries again. This save must also carry the 0,03 that failed before, not just
    // the field that has now changed.
    Option("lineUncertainty")->setText(QStringLiteral("0,02"));
    QVERIFY(QTest::qWaitFor([&] { return !notice->isVisible(); }, 5000));
    QCOMPARE(Saved("courbes/ecart_coef_fil"), QString("0,03"));
    QCOMPARE(Saved("courbes/ecart_coef_ligne"), QString("0,02"));
}

void CourbesWindowTest::optionsInAFolderThatCannotBeMadeAreTold() {
    QTemporaryDir folder;
    QFile file(folder.filePath("fichier"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The settings folder is now a path to a plain file, so it cannot be made. This is set before
    // the curves window opens and reads its options.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("fichier"));
    OpenAndWait();
    Option("extraFrequencies")->setText(QStringLiteral("5360"));
    QLabel* notice = In<QLabel>(Courbes(), "optionsNotice");
    QVERIFY(QTest::qWaitFor([&] { return notice->isVisible(); }, 5000));
    QVERIFY2(notice->text().contains(
                 QString::fromUtf8(" : un élément du chemin n'est pas un dossier. ")),
             qPrintable(notice->text()));
    // The form goes while the bad path still holds, so a last attempt to save cannot touch the
    // shared folder, which is then put back for the tests that follow.
    form.reset();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

void CourbesWindowTest::savedOptionsReadBackAsTyped() {
    // Characters with a meaning in a settings file: a leading @, quotes, a backslash, a semicolon,
    // a comma that could split a list, a tab and a control character. The first literal is broken
    // after \x01 because the letters a and b would otherwise be read as more hex digits.
    const QString texts[] = {
        QString::fromUtf8("  @5360, 7100;\"q\" = \\ é € 日本 😀\t12x\x01"
                          "ab  "),
        QStringLiteral("@@"),
        QStringLiteral(""),
        QStringLiteral("a,b"),
    };
    for (const QString& text : texts) {
        Restart();
        OpenAndWait();
        Option("extraFrequencies")->setText(text);
        // An arm field takes at most 20 characters, so the text is cut here before it is set.
        Option("armFrom")->setText(text.left(20));
        In<QCheckBox>(Courbes(), "wholeBand")->setChecked(!text.isEmpty());
        // Restarts without waiting for the delayed save: closing the form has to write what is
        // still pending.
        Restart();
        form->OpenCourbes();
        QCOMPARE(Option("extraFrequencies")->text(), text);
        QCOMPARE(Option("armFrom")->text(), text.left(20));
        QCOMPARE(In<QCheckBox>(Courbes(), "wholeBand")->isChecked(), !text.isEmpty());
    }
}

// A hint that appears must not move a field from under the pointer.
void CourbesWindowTest::hintsNeverMoveTheFields() {
    form->OpenCourbes();
    // A fixed size, so that a hint is the only thing that can change the layout.
    Courbes()->resize(900, 720);
    Courbes()->Tabs().setCurrentIndex(1);
    QVERIFY(WaitForResult());
    const char* const fields[] = {"wireUncertainty", "lineUncertainty", "extraFrequencies",
                                  "armFrom",         "armTo",           "armStep"};
    // Positions are mapped to the window, because the fields sit in different parents and a parent
    // that moved would not show in their own coordinates.
    const auto places = [&] {
        QApplication::processEvents();  // the layouts take the hint in
        QList<QRect> rects;
        for (const char* name : fields) {
            QLineEdit* field = Option(name);
            rects << QRect(field->mapTo(Courbes(), QPoint()), field->size());
        }
        return rects;
    };
    const QList<QRect> before = places();
    const struct {
        const char* field;
        const char* text;
    } faults[] = {
        {"wireUncertainty", "-1"},     {"lineUncertainty", "x"}, {"extraFrequencies", "abc"},
        {"armFrom", "cinq"},           {"armTo", "0,5"},         {"armStep", "0"},
        {"armStep", "99999999999999"},
    };
    for (const auto& fault : faults) {
        const QString kept = Option(fault.field)->text();
        Option(fault.field)->setText(QString::fromUtf8(fault.text));
        // Checked at once, without waiting for a calculation: the hint appears as soon as the text
        // changes.
        QCOMPARE(places(), before);
        QVERIFY(In<QLabel>(Courbes(), (std::string(fault.field) + "Hint").c_str())->isVisible());
        Option(fault.field)->setText(kept);
    }
    // All at once, too.
    for (const auto& fault : faults) {
        // The step stands twice in the list, so its last text, the overlong number, is the one
        // that stays.
        Option(fault.field)->setText(QString::fromUtf8(fault.text));
    }
    QCOMPARE(places(), before);
    QVERIFY(WaitForResult());
}

// All 13 bands over 10000 m for 9901 arms takes seconds: from the moment the inputs change the
// map shown is marked as not theirs, and the calculation tells how far it has come.
void CourbesWindowTest::aLongMapShowsItsProgressAndMarksTheOldOneStale() {
    SelectBands({2, 4, 6});
    OpenMapAndWait("5", "15", "0,5");
    auto* progress = In<QProgressBar>(Courbes(), "mapProgress");
    // The mark is an item of the plot and not a widget, so it is looked up below the map and asked
    // visible(), not isVisible().
    auto* mark = In<QCPItemText>(Map(), "mapStaleMark");
    QVERIFY(!progress->isVisible());
    QVERIFY(!mark->visible());

    Option("armFrom")->setText(QStringLiteral("1"));
    QVERIFY(progress->isVisible());  // at once, before the pause in the typing ends
    QVERIFY(mark->visible());
    Option("armTo")->setText(QStringLiteral("99,99"));
    Option("armStep")->setText(QStringLiteral("0,01"));
    In<QLineEdit>(form.get(), "Text5")->setText(QStringLiteral("10000"));
    SelectBands({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The summary already names the arms asked for while the picture is still the old one, which
    // is why saving is disabled.
    QCOMPARE(Shown("mapSummary"),
             QString::fromUtf8("Calcul de la carte pour les bras de 1,00 à 99,99 m…"));
    QVERIFY(!In<QPushButton>(Courbes(), "saveMapImage")->isEnabled());
    // A maximum of 0 makes a progress bar merely show that it is busy, so the wait is for a real
    // share of the work done.
    QVERIFY(
        QTest::qWaitFor([&] { return progress->maximum() > 0 && progress->value() > 0; }, 20000));
    QVERIFY2(mark->text().startsWith(QString::fromUtf8("Calcul de la carte en cours… ")) &&
                 mark->text().endsWith(QString::fromUtf8("\u00a0%")),
             qPrintable(mark->text()));
    // Shows that the calculation was caught partway; the next lines depend on it still running.
    QVERIFY(progress->value() < progress->maximum());
    QVERIFY(mark->visible());

    // A small map overtakes it, and the mark goes with the new picture.
    In<QLineEdit>(form.get(), "Text5")->setText(QStringLiteral("20"));
    Option("armTo")->setText(QStringLiteral("5"));
    Option("armStep")->setText(QStringLiteral("1"));
    QVERIFY(WaitForResult());
    QVERIFY(!progress->isVisible());
    QVERIFY(!mark->visible());
    QVERIFY(In<QPushButton>(Courbes(), "saveMapImage")->isEnabled());
    QVERIFY2(Shown("mapSummary").contains(QString::fromUtf8("de 1,00 à 5,00 m")),
             qPrintable(Shown("mapSummary")));
}

void CourbesWindowTest::longArmsKeepDistinctTickLabels() {
    SelectBands({4});
    // Five arms, 999999 to 1000000 by 0,25: with six significant digits 999999,25 would read
    // 999999 like its neighbour, and 1000000 would turn into an exponent.
    OpenMapAndWait("999999", "1000000", "0,25");
    Map()->replot();
    const QVector<QString> labels = Map()->yAxis->tickVectorLabels();
    QVERIFY(labels.size() >= 2);
    // A set drops equal texts, so the sizes agree only if no two ticks read the same.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    for (const QString& label : labels) {
        QVERIFY2(label.startsWith(QStringLiteral("999999")) || label.startsWith("1000000"),
                 qPrintable(label));
        QVERIFY2(!label.contains(QLatin1Char('E'), Qt::CaseInsensitive), qPrintable(label));
    }
    // Beyond the longest arm the command line takes, the field says so and the map stays.
    Option("armTo")->setText(QStringLiteral("1000000,01"));
    QVERIFY(WaitForResult());
    QCOMPARE(Shown("armToHint"), QString::fromUtf8("Trop grand : un bras fait au plus 1000000 m."));
    QCOMPARE(MapCells()->data()->valueSize(), 5);
}

// Cut, "…;14182;14" would be read as one more frequency, 14 kHz: a paste longer than a field
// takes is refused whole and told, in every field of every tab, as in the main window.
void CourbesWindowTest::everyFieldRefusesAnOverlongPasteWhole() {
    OpenAndWait();
    Courbes()->Tabs().setCurrentIndex(2);  // its fields are made when it is first shown
    QString list;
    for (int khz = 14150; khz < 14190; ++khz) {
        list += (list.isEmpty() ? "" : ";") + QString::number(khz);
    }
    // 40 numbers of five digits and 39 separators: 200 + 39 = 239 characters, which the frequency
    // field must accept whole.
    QCOMPARE(list.size(), 239);
    struct Paste {
        const char* field;
        QString text;
        bool taken;
    };
    // 21 characters, one more than an arm field takes. Cut to 20 it would still be readable, as 0
    // instead of 1.
    const QString tooLongANumber = QString(20, QChar('0')) + "1";
    const QList<Paste> pastes = {
        {"extraFrequencies", list, true},
        {"extraFrequencies", list + ";" + QString(2000, QChar(' ')), false},
        {"lineUncertainty", tooLongANumber, true},
        {"armFrom", tooLongANumber, false},
        {"armStep", QString(19, QChar('0')) + "1", true},
        {"wireDiameter", tooLongANumber, false},
        {"lossMax", tooLongANumber, false},
    };
    for (const Paste& paste : pastes) {
        QLineEdit* field = Option(paste.field);
        // A known short text, fully selected before the paste: if accepted, the paste replaces it;
        // if refused, exactly 5 must remain.
        field->setText(QStringLiteral("5"));
        QApplication::clipboard()->setText(paste.text);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), paste.taken ? paste.text : QStringLiteral("5"));
    }
    // The tip belongs to the last refused paste, in lossMax, hence the limit of 20 in its text.
    QVERIFY(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    QCOMPARE(QToolTip::text(), QString::fromUtf8("Une case prend au plus 20 caractères : ce "
                                                 "texte n'a pas été pris."));
    for (QLineEdit* field : Courbes()->findChildren<QLineEdit*>()) {
        if (!field->objectName().isEmpty()) {
            // QLineEdit itself cuts a paste at maxLength without a word, so that limit is lifted
            // and the length is left to the validator, which can refuse the text as a whole.
            QCOMPARE(field->maxLength(), std::numeric_limits<int>::max());
            QVERIFY2(field->validator() != nullptr, qPrintable(field->objectName()));
        }
    }
}

// Makes the QApplication and runs the slots. The moc output is included after it because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(CourbesWindowTest)
#include "courbes_window_test.moc"
