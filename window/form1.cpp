// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/report_text.h"
#include "fast/calculate.h"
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

}  // namespace

Form1::Form1(std::unique_ptr<ErrorReporter> errorReporter, QWidget* parent)
    : QWidget(parent), errorReporter_(std::move(errorReporter)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setFont(DialogFont());
    resize(ToPixels(kClientArea).size());
    CreateControls();
    ConnectHandlers();
    Form_Load();
    AddCourbesEntries();
    Text1->setFocus();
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
    SetTabOrder();
}

void Form1::CreateInputs() {
    Text1 = PlaceTextBox(this, "Text1", kText1, kInitialWireVelocityFactor);
    Text2 = PlaceTextBox(this, "Text2", kText2, kInitialLineVelocityFactor);
    Text4 = PlaceTextBox(this, "Text4", kText4, kInitialArmLength);
    Text5 = PlaceTextBox(this, "Text5", kText5, kInitialMaxLineLength);
    Command1 = Place<QPushButton>(this, "Command1", kCommand1);
    Command1->setText(QStringLiteral("Calculer"));
    Command2 = Place<QPushButton>(this, "Command2", kCommand2);
    Command2->setText(QStringLiteral("Fin"));
}

void Form1::CreateReportAndBands() {
    Text3 = Place<QPlainTextEdit>(this, "Text3", kText3);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text3->setTabChangesFocus(true);
    Text3->setPlainText(QStringLiteral("Longueurs de lignes possibles\n"));

    List1 = Place<QListWidget>(this, "List1", kList1);
    List1->setSortingEnabled(false);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setFont(BandListFont());
}

void Form1::CreateImpedanceChoice() {
    Frame1 = Place<QGroupBox>(this, "Frame1", kFrame1);
    // Narrower than their captions on purpose: only the round buttons show.
    Option1 = Place<QRadioButton>(Frame1, "Option1", kOption1);
    Option1->setText(QStringLiteral("Option1"));
    Option1->setAccessibleName(QString::fromUtf8("Moyenne impédance"));
    Option2 = Place<QRadioButton>(Frame1, "Option2", kOption2);
    Option2->setText(QStringLiteral("Option2"));
    Option2->setAccessibleName(QString::fromUtf8("Basse impédance"));
    Option2->setChecked(true);
    Option1->installEventFilter(this);
    Option2->installEventFilter(this);
}

// Tab enters the impedance choice at the selected button, as in any radio group,
// rather than at whichever comes first in the focus chain.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == Option1 || watched == Option2)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* selected = Option1->isChecked() ? Option1 : Option2;
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (byTab && watched != selected) {
            selected->setFocus(reason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::CreateLabels() {
    Label2 = PlaceLabel(this, "Label2", kLabel2, "Longueur du bras (m)", Text4);
    Label3 = PlaceLabel(this, "Label3", kLabel3, "Longueur ligne max (m)", Text5);
    Label4 = PlaceLabel(this, "Label4", kLabel4, "Coef vélocité fil antenne", Text1);
    Label5 = PlaceLabel(this, "Label5", kLabel5, "Coef vélocité ligne", Text2);
    Label6 = PlaceLabel(this, "Label6", kLabel6, "Bandes", List1);
    Label6->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7 = PlaceLabel(this, "Label7", kLabel7, "Basse impédance", Option2);
    Label8 = PlaceLabel(this, "Label8", kLabel8, "Moyenne impédance", Option1);
}

void Form1::SetTabOrder() {
    const QWidget* const order[] = {Text1, Text2, Command1, Command2, Text3,
                                    Text4, Text5, List1,    Option1,  Option2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    }
}

void Form1::ConnectHandlers() {
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    // Toggled rather than clicked, so that choosing with the arrow keys counts too.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option1_Click();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option2_Click();
        }
    });
}

void Form1::Form_Load() {
    state_.PiValue = kPiValue;
    state_.Threshold = kLowImpedanceThreshold;
    for (std::string_view band : kBandTexts) {
        List1->addItem(QString::fromLatin1(band.data(), static_cast<int>(band.size())));
    }
}

void Form1::Command1_Click() {
    BusyPointer busy;
    LineEditBox wire(*Text1);
    LineEditBox arm(*Text4);
    LineEditBox line(*Text2);
    LineEditBox max(*Text5);
    std::string report;
    try {
        Calculate(state_, {wire, arm, line, max}, ListBandSource(*List1), report);
    } catch (const CalculationError& error) {
        busy.Restore();
        ShowFault(std::move(report), error.what());
        return;
    }
    ShowReport(report);
}

void Form1::Command2_Click() {
    QApplication::quit();
}

void Form1::Option1_Click() {
    state_.Threshold = kMediumImpedanceThreshold;
}

void Form1::Option2_Click() {
    state_.Threshold = kLowImpedanceThreshold;
}

void Form1::ShowReport(const std::string& report) {
    Text3->setPlainText(QString::fromStdString(WithLfLineEnds(report)));
}

// What the scan wrote before the fault stays, and the message follows on a line of its own.
void Form1::ShowFault(std::string report, const char* message) {
    if (!report.empty() && !report.ends_with("\r\n")) {
        report += "\r\n";
    }
    report += message;
    ShowReport(report);
    errorReporter_->ShowError(this, QString::fromUtf8(message));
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

    Text3->setToolTip(QString::fromUtf8(
        "Clic droit : courbes et plages de longueurs, enregistrement du rapport"));
    for (QWidget* owner : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(List1)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](QPoint where) { ShowEntriesMenu(*owner, where); });
    }
    for (QLineEdit* box : {Text1, Text2, Text4, Text5}) {
        connect(box, &QLineEdit::textChanged, this, [this] { emit inputsChanged(true); });
    }
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { emit inputsChanged(false); });
    // After ConnectHandlers, so that the threshold is already the new one.
    for (QRadioButton* option : {Option1, Option2}) {
        connect(option, &QRadioButton::toggled, this, [this] { emit inputsChanged(false); });
    }
}

void Form1::ShowEntriesMenu(QWidget& owner, QPoint where) {
    std::unique_ptr<QMenu> menu;
    if (&owner == Text3) {
        menu.reset(Text3->createStandardContextMenu(where));
        menu->addSeparator();
    } else {
        menu = std::make_unique<QMenu>();
    }
    menu->addAction(courbesAction_);
    menu->addAction(saveReportAction_);
    menu->exec(owner.mapToGlobal(where));
}

MainInputs Form1::Inputs() const {
    MainInputs inputs;
    inputs.texts = {Text1->text().toStdString(), Text4->text().toStdString(),
                    Text2->text().toStdString(), Text5->text().toStdString()};
    for (int row = 0; row < List1->count(); ++row) {
        inputs.bands.set(static_cast<std::size_t>(row), List1->item(row)->isSelected());
    }
    inputs.threshold = state_.Threshold;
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
    return SaveFile(this, *errorReporter_, path, Text3->toPlainText().toUtf8(), ReportFormats());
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
