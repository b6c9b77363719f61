// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: inputs, band list, impedance choice and report.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "calc/calculation_state.h"
#include "present/model.h"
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
    present::MainInputs Inputs() const;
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
    void CreateReadingHints();
    void SetTabOrder();
    void ConnectHandlers();
    void ShowReport(const std::string& report);
    void AddCourbesEntries();
    void ShowEntriesMenu(QWidget& owner, QPoint where);
    void AskWhereToSaveReport();

    void FillInitialState();
    void CalculateReport();
    void EndProgram();
    void ChooseMediumImpedance();
    void ChooseLowImpedance();

    std::unique_ptr<ErrorReporter> errorReporter_;
    CalculationState state_;

    QLineEdit* wireFactorBox_ = nullptr;
    QLineEdit* lineFactorBox_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QPushButton* endButton_ = nullptr;
    QPlainTextEdit* reportBox_ = nullptr;
    QLineEdit* armLengthBox_ = nullptr;
    QLineEdit* maxLengthBox_ = nullptr;
    QListWidget* bandList_ = nullptr;
    QLabel* armLengthLabel_ = nullptr;
    QLabel* maxLengthLabel_ = nullptr;
    QLabel* wireFactorLabel_ = nullptr;
    QLabel* lineFactorLabel_ = nullptr;
    QLabel* bandsLabel_ = nullptr;
    QGroupBox* impedanceFrame_ = nullptr;
    QRadioButton* mediumImpedanceButton_ = nullptr;
    QRadioButton* lowImpedanceButton_ = nullptr;
    QLabel* lowImpedanceLabel_ = nullptr;
    QLabel* mediumImpedanceLabel_ = nullptr;

    QAction* courbesAction_ = nullptr;
    QAction* saveReportAction_ = nullptr;
    QPointer<CourbesWindow> courbes_;
};

}  // namespace levy::window
