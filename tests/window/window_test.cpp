// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "calc/report_text.h"
#include "fast/calculate.h"
#include "tests/support/scan_fixture.h"
#include "window/form1.h"

using levy::window::Form1;

namespace {

// Drives a real Form1 with simulated mouse clicks, keys and pastes, then compares its controls and
// report with fixed texts or with the report the core gives for the same inputs. A fresh window is
// built before each test function and each data row and destroyed after it, so input from one does
// not reach the next. Controls are found by object name, and bands by their row in List1. The
// reporter handed to the window records error messages instead of displaying them, so a test can
// go on after an error and look at both the message and the report.
struct RecordingReporter : levy::window::ErrorReporter {
    void ShowError(QWidget*, const QString& message) override {
        messages << message;
        // Read at the moment of the call, because a test gets control back only after the whole
        // click is handled and could no longer tell whether the busy pointer was still set while
        // the message showed.
        pointerBusyWhenShown = QApplication::overrideCursor() != nullptr;
    }
    QStringList messages;
    bool pointerBusyWhenShown = false;
};

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// What the window must show for a report of the core.
QString Shown(const levy::test::Outcome& outcome) {
    // toPlainText() separates lines with "\n" alone, so the core's report is brought to the same
    // line ends before the two are compared.
    return Utf8(levy::WithLfLineEnds(outcome.report));
}

}  // namespace

// Qt Test runs the private slots as tests, but calls init() and cleanup() around each run and
// takes a slot ending in "_data" as the source of rows for the test of the same name.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Form1> form;
    // Borrowed: the object belongs to the window once init() has moved it there, so use this
    // pointer only between init() and cleanup().
    RecordingReporter* reporter = nullptr;

    template <typename T>
    T* Control(const char* name) {
        // The search goes through nested children too, which is how Option1 is found inside
        // Frame1. A control of the right name but another type also gives null, and qFatal then
        // ends the whole run, so callers use the result without checking it.
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }
    QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
    QListWidget* List() { return Control<QListWidget>("List1"); }
    QString Report() { return Control<QPlainTextEdit>("Text3")->toPlainText(); }
    void Calculate() { QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton); }

    void ClickBand(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The rectangle is in the viewport's coordinates, so the click must go to the viewport and
        // not to the list itself. The row has to be in view for its centre to be hit.
        const QRect where = List()->visualItemRect(List()->item(index));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, where.center());
    }
    QList<int> SelectedBands() {
        QList<int> rows;
        for (int row = 0; row < List()->count(); ++row) {
            if (List()->item(row)->isSelected()) {
                rows << row;
            }
        }
        return rows;
    }

private slots:
    void init() {
        auto recording = std::make_unique<RecordingReporter>();
        // Taken before the move, which leaves the unique_ptr empty.
        reporter = recording.get();
        form = std::make_unique<Form1>(std::move(recording));
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus and key tests need an active window, since QApplication::focusWidget() is null
        // without one. A failure here skips the test function.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void layout_data();
    void layout();
    void windowAndList();
    void labelsNameTheirControls();
    void everyTextFitsItsBox();
    void focusStartsInText1AndTabFollowsTheTable();
    void calculateAtStartGivesTheWholeRange();
    void decimalCommasAreShownAsPointsAndUsed();
    void ctrlAndShiftClicksSelectBands();
    void optionButtonsSetTheThresholdAndLabelsDoNot();
    void keyboardChoiceCountsAsAClick();
    void enterAndEscapePressNothing();
    void errorIsShownAndTheWindowGoesOn_data();
    void errorIsShownAndTheWindowGoesOn();
    void longPastedTextIsReadWhole_data();
    void longPastedTextIsReadWhole();
    void finEndsTheProgram();
    void aTextLongerThanABoxTakesIsRefusedWholeAndTold();
    void aTextReadInPartIsToldBesideItsBoxAndOnlyThen_data();
    void aTextReadInPartIsToldBesideItsBoxAndOnlyThen();
};

void WindowTest::layout_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // Twips divided by 15; Option1 and Option2 relative to Frame1.
    QTest::newRow("Text1") << "QLineEdit" << QRect(432, 16, 81, 25) << "0.95";
    QTest::newRow("Text2") << "QLineEdit" << QRect(432, 64, 81, 25) << "0.92";
    QTest::newRow("Command1") << "QPushButton" << QRect(448, 280, 129, 49) << "Calculer";
    QTest::newRow("Command2") << "QPushButton" << QRect(448, 376, 129, 49) << "Fin";
    // This starting text differs from the heading of a calculated report, "Longueurs de ligne
    // possibles:", so a test can tell from the box whether a calculation has run.
    QTest::newRow("Text3") << "QPlainTextEdit" << QRect(48, 120, 193, 313)
                           << "Longueurs de lignes possibles\n";
    QTest::newRow("Text4") << "QLineEdit" << QRect(152, 16, 57, 25) << "10";
    QTest::newRow("Text5") << "QLineEdit" << QRect(152, 64, 57, 25) << "20";
    QTest::newRow("List1") << "QListWidget" << QRect(296, 168, 89, 256) << "";
    QTest::newRow("Label2") << "QLabel" << QRect(24, 16, 113, 17) << "Longueur du bras (m)";
    QTest::newRow("Label3") << "QLabel" << QRect(16, 64, 113, 17) << "Longueur ligne max (m)";
    QTest::newRow("Label4") << "QLabel" << QRect(296, 16, 121, 17)
                            << QString::fromUtf8("Coef vélocité fil antenne");
    QTest::newRow("Label5") << "QLabel" << QRect(312, 64, 113, 17)
                            << QString::fromUtf8("Coef vélocité ligne");
    QTest::newRow("Label6") << "QLabel" << QRect(304, 136, 73, 25) << "Bandes";
    QTest::newRow("Frame1") << "QGroupBox" << QRect(432, 112, 33, 81) << "";
    // With Frame1 at y 112, this button's 56 is y 168 in the window, level with Label8, and
    // Option2's 16 is y 128, level with Label7. Option2 is therefore the upper button.
    QTest::newRow("Option1") << "QRadioButton" << QRect(8, 56, 17, 17) << "Option1";
    QTest::newRow("Option2") << "QRadioButton" << QRect(8, 16, 17, 17) << "Option2";
    QTest::newRow("Label7") << "QLabel" << QRect(472, 128, 89, 17)
                            << QString::fromUtf8("Basse impédance");
    QTest::newRow("Label8") << "QLabel" << QRect(472, 168, 105, 17)
                            << QString::fromUtf8("Moyenne impédance");
}

void WindowTest::layout() {
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // The row's tag doubles as the object name of the control to look up, so a new row must be
    // named after its control.
    QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget != nullptr);
    QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
    QCOMPARE(widget->geometry(), geometry);
    // QAbstractButton covers both push and radio buttons. A list matches none of these branches,
    // so the text in List1's row is not compared; windowAndList() checks its items.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(edit->text(), text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
    } else if (auto* report = qobject_cast<QPlainTextEdit*>(widget)) {
        QCOMPARE(report->toPlainText(), text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(frame->title(), text);
    }
}

void WindowTest::windowAndList() {
    QCOMPARE(form->windowTitle(),
             QString::fromUtf8("Vendomir. Longueurs de ligne conseillées pour une antenne Lévy."));
    QCOMPARE(form->size(), QSize(600, 458));
    QVERIFY(form->isWindow());
    // QCOMPARE lets doubles differ by about one part in 10^12, so the constant must be this
    // five-decimal value; a full-precision pi would fail.
    QCOMPARE(form->State().piValue, 3.14159);
    QCOMPARE(form->State().threshold, 0.8);

    QStringList items;
    for (int row = 0; row < List()->count(); ++row) {
        items << List()->item(row)->text();
    }
    // Other tests pick bands by row number, so this order matters to them: row 2 is 3650, row 4 is
    // 7100 and row 6 is 14150. Sorting the items as text would put "10120" first and shift those
    // rows.
    QCOMPARE(items, QStringList({"1840", "3550", "3650", "3750", "7100", "10120", "14150", "18110",
                                 "21200", "24930", "28050", "28500", "29200"}));
    QVERIFY(SelectedBands().isEmpty());
    QCOMPARE(List()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!List()->isSortingEnabled());
    QCOMPARE(List()->font().family(), QString("Courier New"));

    auto* report = Control<QPlainTextEdit>("Text3");
    QVERIFY(!report->isReadOnly());
    QCOMPARE(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(report->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(Control<QRadioButton>("Option2")->isChecked());
    QVERIFY(!Control<QRadioButton>("Option1")->isChecked());

    // Resizing moves nothing.
    form->resize(800, 600);
    QCOMPARE(Box("Text1")->geometry(), QRect(432, 16, 81, 25));
}

void WindowTest::labelsNameTheirControls() {
    // The last two pairs cross over: Label7 belongs to Option2 and Label8 to Option1, as their
    // positions in the window do.
    const std::pair<const char*, const char*> buddies[] = {
        {"Label2", "Text4"}, {"Label3", "Text5"},   {"Label4", "Text1"},  {"Label5", "Text2"},
        {"Label6", "List1"}, {"Label7", "Option2"}, {"Label8", "Option1"}};
    for (const auto& [label, control] : buddies) {
        QCOMPARE(Control<QLabel>(label)->buddy(), Control<QWidget>(control));
    }
    // The buttons' own texts are just "Option1" and "Option2", so the accessible name is what
    // tells a screen reader's user which impedance each one selects.
    QCOMPARE(Control<QRadioButton>("Option2")->accessibleName(),
             QString::fromUtf8("Basse impédance"));
    QCOMPARE(Control<QRadioButton>("Option1")->accessibleName(),
             QString::fromUtf8("Moyenne impédance"));
}

void WindowTest::everyTextFitsItsBox() {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        // Without a wrapping flag the text is measured unwrapped, so a label that would fit only
        // by breaking its line fails.
        const QSize needed = QFontMetrics(label->font()).size(0, label->text());
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(label->objectName()));
    }
    for (const char* name : {"Command1", "Command2"}) {
        auto* button = Control<QPushButton>(name);
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
    }
    // All 13 bands show at once, each whole.
    QVERIFY(!List()->verticalScrollBar()->isVisible());
    // Row 12 is the last of the 13. With the list at its top, the last row lying whole inside the
    // viewport means the rows above it do too.
    const QRect last = List()->visualItemRect(List()->item(12));
    QVERIFY(List()->viewport()->rect().contains(last));
    const QFontMetrics bandMetrics(List()->font());
    for (int row = 0; row < List()->count(); ++row) {
        QVERIFY(bandMetrics.horizontalAdvance(List()->item(row)->text()) <
                List()->viewport()->width());
    }
}

void WindowTest::focusStartsInText1AndTabFollowsTheTable() {
    QCOMPARE(QApplication::focusWidget(), Box("Text1"));
    QStringList visited;
    // There are nine stops, so ten presses go once round, back to Text1 at the ninth, and one step
    // further. Each key goes to whichever control has the focus at that moment.
    for (int press = 0; press < 10; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Text2", "Command1", "Command2", "Text3", "Text4", "Text5",
                                   "List1", "Option2", "Text1", "Text2"}));
    // The impedance choice is one tab stop, entered at its selected button.
    QTest::mouseClick(Control<QRadioButton>("Option1"), Qt::LeftButton);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>("Option1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>("List1"));
    // Tab leaves the report box rather than typing into it.
    QVERIFY(!Report().contains('\t'));
}

void WindowTest::calculateAtStartGivesTheWholeRange() {
    // No band is selected yet, so nothing cuts the range, which runs from 0 to the 20 in Text5.
    Calculate();
    QCOMPARE(Report(), QString::fromUtf8("Longueurs de ligne possibles:\n\n0.00  à   20\n"));
    QCOMPARE(Box("Text1")->text(), QString("0.95"));
    QCOMPARE(Box("Text2")->text(), QString("0.92"));
    QCOMPARE(Box("Text4")->text(), QString("10"));
    QCOMPARE(Box("Text5")->text(), QString("20"));
    QVERIFY(reporter->messages.isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void WindowTest::decimalCommasAreShownAsPointsAndUsed() {
    Box("Text1")->setText("0,95");
    Box("Text2")->setText("0,92");
    Box("Text4")->setText("10,5");
    Box("Text5")->setText("15,4");
    ClickBand(4);
    Calculate();
    QCOMPARE(Box("Text1")->text(), QString("0.95"));
    QCOMPARE(Box("Text2")->text(), QString("0.92"));
    QCOMPARE(Box("Text4")->text(), QString("10.5"));
    QCOMPARE(Box("Text5")->text(), QString("15.4"));
    // The two velocity factors are left at the fixture's defaults, so the comparison holds only
    // while those give the same report as the 0.95 and 0.92 entered above.
    const auto expected = levy::test::Calculate({.armLength = "10.5", .maxLineLength = "15.4"},
                                                levy::test::Bands({"7100"}));
    QCOMPARE(Report(), Shown(expected));
}

void WindowTest::ctrlAndShiftClicksSelectBands() {
    // A plain click replaces the selection, while Ctrl+click toggles one row and keeps the others.
    // The three rows are 3650, 7100 and 14150.
    ClickBand(2);
    ClickBand(4, Qt::ControlModifier);
    ClickBand(6, Qt::ControlModifier);
    QCOMPARE(SelectedBands(), QList<int>({2, 4, 6}));
    Calculate();
    // A positive number carries a blank where a minus sign would stand, hence " 3" and the three
    // blanks before 4.1. A range that starts at 0 is written "0.00" without that blank.
    QCOMPARE(Report(), QString::fromUtf8("Longueurs de ligne possibles:\n\n 3  à   4.1\n"
                                         " 15.5  à   16.7\n"));

    ClickBand(4, Qt::ControlModifier);  // a second Ctrl+click removes the band
    QCOMPARE(SelectedBands(), QList<int>({2, 6}));

    // The plain click drops rows 2 and 6 and becomes the anchor from which Shift+click on row 3
    // extends, giving 1 to 3.
    ClickBand(1);
    ClickBand(3, Qt::ShiftModifier);
    QCOMPARE(SelectedBands(), QList<int>({1, 2, 3}));
    Calculate();
    QCOMPARE(Report(),
             Shown(levy::test::Calculate({}, levy::test::Bands({"3550", "3650", "3750"}))));
}

void WindowTest::optionButtonsSetTheThresholdAndLabelsDoNot() {
    QTest::mouseClick(Control<QRadioButton>("Option1"), Qt::LeftButton);
    QCOMPARE(form->State().threshold, 0.6);
    // Label7 is the buddy of Option2. Had the click been passed on to that button, the threshold
    // would be back at 0.8 and Option1 unchecked. The click on Label8 below tests the same the
    // other way round.
    QTest::mouseClick(Control<QLabel>("Label7"), Qt::LeftButton);
    QCOMPARE(form->State().threshold, 0.6);
    QVERIFY(Control<QRadioButton>("Option1")->isChecked());

    ClickBand(4);
    Calculate();
    QCOMPARE(Report(),
             Shown(levy::test::Calculate({.threshold = 0.6}, levy::test::Bands({"7100"}))));

    QTest::mouseClick(Control<QRadioButton>("Option2"), Qt::LeftButton);
    QCOMPARE(form->State().threshold, 0.8);
    QTest::mouseClick(Control<QLabel>("Label8"), Qt::LeftButton);
    QCOMPARE(form->State().threshold, 0.8);
    QVERIFY(Control<QRadioButton>("Option2")->isChecked());
}

void WindowTest::keyboardChoiceCountsAsAClick() {
    // Named by position on screen: Option1 sits below Option2, so Down goes from Option2 to
    // Option1 and Up goes back. The threshold has to follow the arrow keys, not just the mouse.
    auto* lower = Control<QRadioButton>("Option1");
    auto* upper = Control<QRadioButton>("Option2");
    upper->setFocus();
    QTest::keyClick(upper, Qt::Key_Down);
    QVERIFY(lower->isChecked());
    QCOMPARE(form->State().threshold, 0.6);
    QTest::keyClick(lower, Qt::Key_Up);
    QVERIFY(upper->isChecked());
    QCOMPARE(form->State().threshold, 0.8);
}

void WindowTest::enterAndEscapePressNothing() {
    // The spies must exist before the first key is sent, as they count only signals emitted after
    // they are attached. Return and Enter are separate keys in Qt, the second being the keypad's,
    // so both are tried.
    QSignalSpy calculated(Control<QPushButton>("Command1"), &QPushButton::clicked);
    QSignalSpy ended(Control<QPushButton>("Command2"), &QPushButton::clicked);
    for (const char* name : {"Text1", "Text5"}) {
        Box(name)->setFocus();
        QTest::keyClick(Box(name), Qt::Key_Return);
        QTest::keyClick(Box(name), Qt::Key_Enter);
        QTest::keyClick(Box(name), Qt::Key_Escape);
    }
    QTest::keyClick(List(), Qt::Key_Return);
    QTest::keyClick(List(), Qt::Key_Escape);
    QCOMPARE(calculated.count(), 0);
    QCOMPARE(ended.count(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(Report(), QString("Longueurs de lignes possibles\n"));
}

void WindowTest::errorIsShownAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // When true, row 4 (7100) is selected before the calculation.
    QTest::addColumn<bool>("band");
    QTest::addColumn<QString>("shown");
    const QString heading = "Longueurs de ligne possibles:\n\n";
    QTest::newRow("wire factor 0")
        << "Text1"
        << "0" << true
        << heading + QString::fromUtf8(
                         "Division par zéro : le coefficient de vélocité du fil "
                         "d'antenne vaut 0.");
    QTest::newRow("line factor 0")
        << "Text2"
        << "0,0" << true
        << heading + QString::fromUtf8(
                         "Division par zéro : le coefficient de vélocité de la "
                         "ligne vaut 0.");
    // The range from 0 was opened before rounding the maximum overflowed.
    QTest::newRow("overflow after a range opened")
        << "Text5"
        << "-1e307" << false
        << heading + QString::fromUtf8(
                         "0.00  à  \nDépassement de capacité : une valeur saisie "
                         "est trop grande.");
    // 1e400 is beyond the largest double, about 1.8e308. The expected text has no heading, unlike
    // the rows above, where the error came after part of the report was written and is appended to
    // it.
    QTest::newRow("number too large for a double")
        << "Text4"
        << "1e400" << false
        << QString::fromUtf8("Dépassement de capacité : une valeur saisie est trop grande.");
    QTest::newRow("maximum above 10000 m")
        << "Text5"
        << "20000" << false
        << QString::fromUtf8("Longueur ligne max trop grande : 10000 m au plus.");
    // The longest text a box takes is still read.
    QTest::newRow("longest box text")
        << "Text4"
        << "1" + QString(32766, QChar('0')) << false
        << QString::fromUtf8("Dépassement de capacité : une valeur saisie est trop grande.");
}

void WindowTest::errorIsShownAndTheWindowGoesOn() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, band);
    QFETCH(QString, shown);
    Calculate();  // an earlier report that must not stay beside the new inputs
    // Kept so that the same window can be put right afterwards and shown to calculate again.
    const QString original = Box(box.toLatin1())->text();
    Box(box.toLatin1())->setText(text);
    if (band) {
        ClickBand(4);
    }
    Calculate();
    QCOMPARE(Report(), shown);
    // Checked before first() is used below: QCOMPARE leaves the function on a mismatch, so first()
    // is not called on an empty list.
    QCOMPARE(reporter->messages.size(), 1);
    QVERIFY(shown.endsWith(reporter->messages.first()));
    // The busy pointer must be gone before the message appears, not just once the calculation has
    // ended.
    QVERIFY(!reporter->pointerBusyWhenShown);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    Box(box.toLatin1())->setText(original);
    Calculate();
    QVERIFY(Report().startsWith("Longueurs de ligne possibles:\n\n"));
    // Still the one message from the failed run: the corrected calculation reported no error.
    QCOMPARE(reporter->messages.size(), 1);
}

void WindowTest::longPastedTextIsReadWhole_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    // Blanks are skipped, so a box cut at 32767 characters would read 0 instead.
    QTest::newRow("arm") << "Text4"
                         << "5";
    QTest::newRow("maximum") << "Text5"
                             << "5";
    QTest::newRow("wire factor") << "Text1"
                                 << "0.9";
    QTest::newRow("line factor") << "Text2"
                                 << "0.8";
}

void WindowTest::longPastedTextIsReadWhole() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    // The value stands at the very end, after blanks that bring the whole to 40000 characters:
    // 39999 of them before "5", 39997 before "0.9". Any cut at the end therefore loses digits of
    // the value.
    const QString text = QString(40000 - value.size(), QChar(' ')) + value;
    QLineEdit* edit = Box(box.toLatin1());
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    // The paste has to replace the starting text. Added to "10", for instance, it would come to
    // 40002 characters, and the comparison below would fail.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);

    ClickBand(4);
    Calculate();
    levy::test::Inputs inputs;
    // A reference to the field that matches the box, so that one assignment serves all four. A
    // name that is none of the three tested falls through to the line factor, which is right for
    // Text2 alone.
    std::string& core = box == "Text4"   ? inputs.armLength
                        : box == "Text5" ? inputs.maxLineLength
                        : box == "Text1" ? inputs.wireVelocityFactor
                                         : inputs.lineVelocityFactor;
    // The core gets the text with its blanks, exactly as pasted, so it has to skip them just as
    // the window does.
    core = text.toStdString();
    QCOMPARE(Report(), Shown(levy::test::Calculate(inputs, levy::test::Bands({"7100"}))));
    QVERIFY(reporter->messages.isEmpty());
}

void WindowTest::finEndsTheProgram() {
    // The click waits for the event loop, because a quit requested before exec() runs would have
    // no effect. The second timer ends a loop that does not stop by itself with code 1, so the
    // test fails instead of hanging.
    QTimer::singleShot(0, this, [this] { Control<QPushButton>("Command2")->click(); });
    QTimer::singleShot(10000, this, [] { QApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

// Cut, it would be read as another text than the one pasted; taken, each key would hold the
// window for as long as Qt takes to lay out a line that long.
void WindowTest::aTextLongerThanABoxTakesIsRefusedWholeAndTold() {
    QLineEdit* edit = Box("Text4");
    // Exactly as long as a box takes. With "0" added it is one character over, and a cut would
    // leave 5 where the pasted text says 50.
    const QString longest = QString(levy::window::kLongestBoxText - 1, QChar(' ')) + "5";
    QApplication::clipboard()->setText(longest + "0");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("10"));
    // The tooltip may take a moment to appear, so it is polled for up to two seconds.
    QVERIFY(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    QCOMPARE(QToolTip::text(), QString::fromUtf8("Une case prend au plus 40\u202f000 caractères : "
                                                 "ce texte n'a pas été pris."));

    QApplication::clipboard()->setText(longest);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), longest);
    // The box is now full, so one more key must change nothing, while Backspace must still work
    // and take off the last character.
    QTest::keyClick(edit, Qt::Key_0);
    QCOMPARE(edit->text(), longest);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), longest.chopped(1));
}

void WindowTest::aTextReadInPartIsToldBesideItsBoxAndOnlyThen_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");     // none: the hint stays hidden
    QTest::addColumn<QString>("tooltip");  // the box's and the hint's
    QTest::newRow("feet") << "Text4"
                          << "67ft"
                          << "Lu comme 67."
                          << QString::fromUtf8("« 67ft » lu comme 67 ; « ft » est ignoré.");
    QTest::newRow("a foot's mark")
        << "Text4"
        << "67'"
        << "Lu comme 67." << QString::fromUtf8("« 67' » lu comme 67 ; « ' » est ignoré.");
    QTest::newRow("metres") << "Text5"
                            << "20 m"
                            << "Lu comme 20."
                            << QString::fromUtf8("« 20 m » lu comme 20 ; « m » est ignoré.");
    // Reading stops at the second comma. The hint writes the value with a decimal comma, whichever
    // sign was typed.
    QTest::newRow("a second comma")
        << "Text2"
        << "0,9,2"
        << "Lu comme 0,9." << QString::fromUtf8("« 0,9,2 » lu comme 0,9 ; « ,2 » est ignoré.");
    QTest::newRow("no number") << "Text4"
                               << "abc"
                               << "Lu comme 0."
                               << QString::fromUtf8("« abc » n'est pas un nombre : lu comme 0.");
    // Fifty ones make about 1.1 × 10^49, shown with 15 significant digits. The tooltip quotes the
    // first 40 characters of the text and then an ellipsis.
    QTest::newRow("a long text quoted short")
        << "Text4" << QString(50, QChar('1')) + " m"
        << "Lu comme 1,11111111111111e+49."
        << QString::fromUtf8("« ") + QString(40, QChar('1')) +
               QString::fromUtf8("… » lu comme 1,11111111111111e+49 ; « m » est ignoré.");
    // These count as read whole and give neither hint nor tooltip: a decimal comma, a blank
    // between digits, an exponent, an "e" with no digits after it, an "&H" prefix and an empty
    // box.
    for (const char* whole : {"10,5", "2 45", "1e1", "1e", "&H1F", ""}) {
        QTest::newRow(whole) << "Text4" << whole << ""
                             << "";
    }
}

void WindowTest::aTextReadInPartIsToldBesideItsBoxAndOnlyThen() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(QString, tooltip);
    QStringList boxes = {"Text1", "Text2", "Text4", "Text5"};
    for (const QString& each : boxes) {
        // A hint label bears its box's name followed by "Lu". At the start none may be visible.
        QVERIFY(!Control<QLabel>(qPrintable(each + "Lu"))->isVisible());
        QVERIFY(Box(qPrintable(each))->toolTip().isEmpty());
    }
    QLineEdit* edit = Box(qPrintable(box));
    auto* label = Control<QLabel>(qPrintable(box + "Lu"));
    edit->setFocus();
    edit->clear();
    // Typed key by key, so the hint is brought up to date at each step and what is checked is its
    // state after the last key. The box is cleared first, or the keys would be added to its
    // starting text.
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(label->isVisible(), !hint.isEmpty());
    if (!hint.isEmpty()) {
        QCOMPARE(label->text(), hint);
    }
    QCOMPARE(edit->toolTip(), tooltip);
    QCOMPARE(label->toolTip(), tooltip);
    // Beneath its box, clear of every control of the window as drawn.
    QCOMPARE(label->geometry().topLeft(), edit->geometry().bottomLeft() + QPoint(0, 1));
    // Only direct children share the label's coordinates. Option1's position, for one, is relative
    // to Frame1, so comparing it here would be meaningless. Names ending in "Lu" are left out
    // because the label would intersect itself.
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->objectName().endsWith("Lu")) {
            QVERIFY2(!control->geometry().intersects(label->geometry()),
                     qPrintable(control->objectName()));
        }
    }
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());

    // The report is the one the same value gives, and a text read whole takes the hint away.
    ClickBand(4);
    Calculate();
    levy::test::Inputs inputs;
    std::string& core = box == "Text4"   ? inputs.armLength
                        : box == "Text5" ? inputs.maxLineLength
                        : box == "Text1" ? inputs.wireVelocityFactor
                                         : inputs.lineVelocityFactor;
    core = text.toStdString();
    QCOMPARE(Report(), Shown(levy::test::Calculate(inputs, levy::test::Bands({"7100"}))));
    // The hint must follow a text set by the program as well as one that is typed.
    edit->setText("1");
    QVERIFY(!label->isVisible());
    QVERIFY(edit->toolTip().isEmpty());
}

// Supplies main() with the application object that widgets need. The moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
