// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: inputs, band list, impedance choice and report.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "calc/calculation_state.h"
#include "window/courbes/model.h"
#include "window/error_reporter.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace levy::window {

class CourbesWindow;

inline constexpr const char* kWindowCaption =
    "Vendomir. Longueurs de ligne conseillées pour une antenne Lévy.";

// The longest text a box takes. Qt lays out and draws a box's whole text at every key: at this
// length a key holds the window some 25 ms, at a million characters a third of a second.
inline constexpr int kLongestBoxText = 40000;

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(
        std::unique_ptr<ErrorReporter> errorReporter = std::make_unique<MessageBoxErrorReporter>(),
        QWidget* parent = nullptr);
    ~Form1() override;

    const CalculationState& State() const { return state_; }

    // What the Courbes window follows: the boxes' texts as typed, the selection, the threshold.
    MainInputs Inputs() const;
    void OpenCourbes();
    // The report as shown, in UTF-8.
    bool SaveReport(const QString& path);

signals:
    // A box's text (typing), the selection or the impedance changed.
    void inputsChanged(bool typing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateInputs();
    void CreateReportAndBands();
    void CreateImpedanceChoice();
    void CreateLabels();
    void SetTabOrder();
    void ConnectHandlers();
    void ShowReport(const std::string& report);
    void ShowFault(std::string report, const char* message);
    void AddCourbesEntries();
    void ShowEntriesMenu(QWidget& owner, QPoint where);
    void AskWhereToSaveReport();

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Option1_Click();
    void Option2_Click();

    std::unique_ptr<ErrorReporter> errorReporter_;
    CalculationState state_;

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPlainTextEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;

    QAction* courbesAction_ = nullptr;
    QAction* saveReportAction_ = nullptr;
    QPointer<CourbesWindow> courbes_;
};

}  // namespace levy::window
