// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <optional>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/report_text.h"
#include "fast/calculate.h"
#include "present/box_reading.h"
#include "present/calculer.h"
#include "window/control_layout.h"
#include "window/courbes/courbes_window.h"
#include "window/dialog_font.h"
#include "window/file_saving.h"
#include "window/longest_text.h"
#include "window/widget_adapters.h"

namespace levy::window {
namespace {

template <typename Widget>
Widget* Place(QWidget* parent, const char* name, TwipRect where) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(ToPixels(where));
    return widget;
}

QLineEdit* PlaceTextBox(QWidget* parent, const char* name, TwipRect where, const char* text) {
    auto* box = Place<QLineEdit>(parent, name, where);
    // Cut, a long pasted text would be read differently from the command line.
    RefuseTextsLongerThan(*box, kLongestBoxText);
    box->setText(QString::fromUtf8(text));
    return box;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, TwipRect where, const char* text,
                   QWidget* buddy) {
    auto* label = Place<QLabel>(parent, name, where);
    label->setText(QString::fromUtf8(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(buddy);
    return label;
}

// Busy from construction to destruction, so that no path out of a calculation leaves it set.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { Restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    void Restore() {
        if (busy_) {
            QApplication::restoreOverrideCursor();
            busy_ = false;
        }
    }

private:
    bool busy_ = true;
};

const FileFormats& ReportFormats() {
    static const FileFormats formats = {{QStringLiteral("Texte"), {QStringLiteral("txt")}}};
    return formats;
}

std::bitset<kBandCount> SelectedBands(const QListWidget& list) {
    const ListBandSource source(list);
    std::bitset<kBandCount> bands;
    for (std::size_t index = 0; index < kBandCount; ++index) {
        bands.set(index, source.IsSelected(index));
    }
    return bands;
}

// Only a box the press wrote back is set again, as reading it did.
void ShowBox(QLineEdit& edit, const present::BoxAfterPress& box) {
    if (box.rewritten) {
        LineEditBox(edit).SetText(box.text);
    }
}

// Below a box, in the gap the layout leaves before the next row, and no wider than the room
// before the next column.
constexpr int kHintWidth = 144;
constexpr int kHintHeight = 15;

QLabel* PlaceReadingHint(QWidget* parent, const QLineEdit& box) {
    auto* hint = new QLabel(parent);
    hint->setObjectName(box.objectName() + QStringLiteral("Lu"));
    hint->setGeometry(box.x(), box.y() + box.height(), kHintWidth, kHintHeight);
    QFont font = DialogFont();
    font.setPixelSize(11);
    hint->setFont(font);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, QColor(0x9A, 0x4B, 0x00));
    hint->setPalette(palette);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->hide();
    return hint;
}

// The hint and the box's tooltip say what the reading makes of a text it takes only in part;
// for any text read whole, both are gone and the window is as drawn.
void ShowReading(QLineEdit& box, QLabel& hint) {
    const std::optional<present::BoxReadingNote> note =
        present::NoteOnBoxText(box.text().toStdString());
    if (!note) {
        box.setToolTip(QString());
        hint.setToolTip(QString());
        hint.hide();
        return;
    }
    const QString sentence = QString::fromStdString(note->sentence);
    box.setToolTip(sentence);
    hint.setToolTip(sentence);
    hint.setText(hint.fontMetrics().elidedText(QString::fromStdString(note->hint), Qt::ElideRight,
                                               hint.width()));
    hint.show();
}

}  // namespace

Form1::Form1(std::unique_ptr<ErrorReporter> errorReporter, QWidget* parent)
    : QWidget(parent), errorReporter_(std::move(errorReporter)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setFont(DialogFont());
    resize(ToPixels(kClientArea).size());
    CreateControls();
    ConnectHandlers();
    FillInitialState();
    AddCourbesEntries();
    wireFactorBox_->setFocus();
}

// Before the controls it reads go.
Form1::~Form1() {
    delete courbes_;
}

void Form1::CreateControls() {
    CreateInputs();
    CreateReportAndBands();
    CreateImpedanceChoice();
    CreateLabels();
    CreateReadingHints();
    SetTabOrder();
}

void Form1::CreateReadingHints() {
    for (QLineEdit* box : {wireFactorBox_, lineFactorBox_, armLengthBox_, maxLengthBox_}) {
        QLabel* hint = PlaceReadingHint(this, *box);
        connect(box, &QLineEdit::textChanged, hint, [box, hint] { ShowReading(*box, *hint); });
    }
}

void Form1::CreateInputs() {
    wireFactorBox_ = PlaceTextBox(this, "Text1", kText1, kInitialWireVelocityFactor);
    lineFactorBox_ = PlaceTextBox(this, "Text2", kText2, kInitialLineVelocityFactor);
    armLengthBox_ = PlaceTextBox(this, "Text4", kText4, kInitialArmLength);
    maxLengthBox_ = PlaceTextBox(this, "Text5", kText5, kInitialMaxLineLength);
    calculateButton_ = Place<QPushButton>(this, "Command1", kCommand1);
    calculateButton_->setText(QStringLiteral("Calculer"));
    endButton_ = Place<QPushButton>(this, "Command2", kCommand2);
    endButton_->setText(QStringLiteral("Fin"));
}

void Form1::CreateReportAndBands() {
    reportBox_ = Place<QPlainTextEdit>(this, "Text3", kText3);
    reportBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reportBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reportBox_->setTabChangesFocus(true);
    reportBox_->setPlainText(QStringLiteral("Longueurs de lignes possibles\n"));

    bandList_ = Place<QListWidget>(this, "List1", kList1);
    bandList_->setSortingEnabled(false);
    bandList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bandList_->setFont(BandListFont());
}

void Form1::CreateImpedanceChoice() {
    impedanceFrame_ = Place<QGroupBox>(this, "Frame1", kFrame1);
    // Narrower than their captions on purpose: only the round buttons show.
    mediumImpedanceButton_ = Place<QRadioButton>(impedanceFrame_, "Option1", kOption1);
    mediumImpedanceButton_->setText(QStringLiteral("Option1"));
    mediumImpedanceButton_->setAccessibleName(QString::fromUtf8("Moyenne impédance"));
    lowImpedanceButton_ = Place<QRadioButton>(impedanceFrame_, "Option2", kOption2);
    lowImpedanceButton_->setText(QStringLiteral("Option2"));
    lowImpedanceButton_->setAccessibleName(QString::fromUtf8("Basse impédance"));
    lowImpedanceButton_->setChecked(true);
    mediumImpedanceButton_->installEventFilter(this);
    lowImpedanceButton_->installEventFilter(this);
}

// Tab enters the impedance choice at the selected button, as in any radio group,
// rather than at whichever comes first in the focus chain.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == mediumImpedanceButton_ || watched == lowImpedanceButton_)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* selected =
            mediumImpedanceButton_->isChecked() ? mediumImpedanceButton_ : lowImpedanceButton_;
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (byTab && watched != selected) {
            selected->setFocus(reason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::CreateLabels() {
    armLengthLabel_ = PlaceLabel(this, "Label2", kLabel2, "Longueur du bras (m)", armLengthBox_);
    maxLengthLabel_ = PlaceLabel(this, "Label3", kLabel3, "Longueur ligne max (m)", maxLengthBox_);
    wireFactorLabel_ =
        PlaceLabel(this, "Label4", kLabel4, "Coef vélocité fil antenne", wireFactorBox_);
    lineFactorLabel_ = PlaceLabel(this, "Label5", kLabel5, "Coef vélocité ligne", lineFactorBox_);
    bandsLabel_ = PlaceLabel(this, "Label6", kLabel6, "Bandes", bandList_);
    bandsLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lowImpedanceLabel_ =
        PlaceLabel(this, "Label7", kLabel7, "Basse impédance", lowImpedanceButton_);
    mediumImpedanceLabel_ =
        PlaceLabel(this, "Label8", kLabel8, "Moyenne impédance", mediumImpedanceButton_);
}

void Form1::SetTabOrder() {
    const QWidget* const order[] = {wireFactorBox_,     lineFactorBox_, calculateButton_,
                                    endButton_,         reportBox_,     armLengthBox_,
                                    maxLengthBox_,      bandList_,      mediumImpedanceButton_,
                                    lowImpedanceButton_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    }
}

void Form1::ConnectHandlers() {
    connect(calculateButton_, &QPushButton::clicked, this, &Form1::CalculateReport);
    connect(endButton_, &QPushButton::clicked, this, &Form1::EndProgram);
    // Toggled rather than clicked, so that choosing with the arrow keys counts too.
    connect(mediumImpedanceButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ChooseMediumImpedance();
        }
    });
    connect(lowImpedanceButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ChooseLowImpedance();
        }
    });
}

void Form1::FillInitialState() {
    state_.piValue = kPiValue;
    state_.threshold = kLowImpedanceThreshold;
    for (std::string_view band : kBandTexts) {
        bandList_->addItem(QString::fromLatin1(band.data(), static_cast<int>(band.size())));
    }
}

void Form1::CalculateReport() {
    BusyPointer busy;
    const present::CalculerResult result = present::PressCalculer(
        {wireFactorBox_->text().toStdString(), armLengthBox_->text().toStdString(),
         lineFactorBox_->text().toStdString(), maxLengthBox_->text().toStdString()},
        state_.threshold, SelectedBands(*bandList_));
    ShowBox(*wireFactorBox_, result.wireVelocityFactor);
    ShowBox(*armLengthBox_, result.armLength);
    ShowBox(*lineFactorBox_, result.lineVelocityFactor);
    ShowBox(*maxLengthBox_, result.maxLineLength);
    ShowReport(result.report);
    if (result.fault) {
        busy.Restore();
        errorReporter_->ShowError(this, QString::fromUtf8(FaultMessage(*result.fault)));
    }
}

void Form1::EndProgram() {
    QApplication::quit();
}

void Form1::ChooseMediumImpedance() {
    state_.threshold = kMediumImpedanceThreshold;
}

void Form1::ChooseLowImpedance() {
    state_.threshold = kLowImpedanceThreshold;
}

void Form1::ShowReport(const std::string& report) {
    reportBox_->setPlainText(QString::fromStdString(WithLfLineEnds(report)));
}

}  // namespace levy::window

namespace levy::window {

// The Courbes window and the saving of the report, reached by the context menus of the
// report and of the band list, and by Ctrl+G.
void Form1::AddCourbesEntries() {
    courbesAction_ = new QAction(QString::fromUtf8("Courbes et plages…"), this);
    courbesAction_->setObjectName(QStringLiteral("courbesAction"));
    courbesAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(courbesAction_, &QAction::triggered, this, &Form1::OpenCourbes);
    addAction(courbesAction_);
    saveReportAction_ = new QAction(QString::fromUtf8("Enregistrer le rapport…"), this);
    saveReportAction_->setObjectName(QStringLiteral("saveReportAction"));
    connect(saveReportAction_, &QAction::triggered, this, &Form1::AskWhereToSaveReport);

    reportBox_->setToolTip(QString::fromUtf8(
        "Clic droit : courbes et plages de longueurs, enregistrement du rapport"));
    for (QWidget* owner : {static_cast<QWidget*>(reportBox_), static_cast<QWidget*>(bandList_)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](QPoint where) { ShowEntriesMenu(*owner, where); });
    }
    for (QLineEdit* box : {wireFactorBox_, lineFactorBox_, armLengthBox_, maxLengthBox_}) {
        connect(box, &QLineEdit::textChanged, this, [this] { emit inputsChanged(true); });
    }
    connect(bandList_, &QListWidget::itemSelectionChanged, this,
            [this] { emit inputsChanged(false); });
    // After ConnectHandlers, so that the threshold is already the new one.
    for (QRadioButton* option : {mediumImpedanceButton_, lowImpedanceButton_}) {
        connect(option, &QRadioButton::toggled, this, [this] { emit inputsChanged(false); });
    }
}

void Form1::ShowEntriesMenu(QWidget& owner, QPoint where) {
    std::unique_ptr<QMenu> menu;
    if (&owner == reportBox_) {
        menu.reset(reportBox_->createStandardContextMenu(where));
        menu->addSeparator();
    } else {
        menu = std::make_unique<QMenu>();
    }
    menu->addAction(courbesAction_);
    menu->addAction(saveReportAction_);
    menu->exec(owner.mapToGlobal(where));
}

present::MainInputs Form1::Inputs() const {
    present::MainInputs inputs;
    inputs.texts = {wireFactorBox_->text().toStdString(), armLengthBox_->text().toStdString(),
                    lineFactorBox_->text().toStdString(), maxLengthBox_->text().toStdString()};
    for (int row = 0; row < bandList_->count(); ++row) {
        inputs.bands.set(static_cast<std::size_t>(row), bandList_->item(row)->isSelected());
    }
    inputs.threshold = state_.threshold;
    return inputs;
}

void Form1::OpenCourbes() {
    if (!courbes_) {
        courbes_ = new CourbesWindow([this] { return Inputs(); }, *errorReporter_, this);
        connect(this, &Form1::inputsChanged, courbes_, &CourbesWindow::FollowInputs);
    }
    courbes_->show();
    courbes_->raise();
    courbes_->activateWindow();
}

bool Form1::SaveReport(const QString& path) {
    return SaveFile(this, *errorReporter_, path, reportBox_->toPlainText().toUtf8(),
                    ReportFormats());
}

void Form1::AskWhereToSaveReport() {
    const QString path =
        AskWhereToSave(this, *errorReporter_, QStringLiteral("Enregistrer le rapport"),
                       QStringLiteral("rapport.txt"), ReportFormats());
    if (!path.isEmpty()) {
        SaveReport(path);
    }
}

}  // namespace levy::window
