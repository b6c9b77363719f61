// SPDX-License-Identifier: GPL-3.0-or-later
// The "Carte bras × ligne" tab: for a range of arms and every line length, whether every
// band suits, shaded by the weakest band's factor, with the main window's arm marked, a
// readout under the pointer, and saving.
#pragma once

#include <QWidget>

#include "present/map_model.h"
#include "window/courbes/saved_options.h"

class QCPColorMap;
class QCPItemRect;
class QCPItemTracer;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCustomPlot;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace levy::window {

class ErrorReporter;

class CourbesMapTab : public QWidget {
    Q_OBJECT

public:
    CourbesMapTab(ErrorReporter& errorReporter, QWidget* parent = nullptr);

    // The arms last read from the fields: a text that does not read keeps the one before.
    const ArmSweep& Sweep() const { return sweep_; }
    // "complet": the full model, with the impedance tab's antenna, line, balun and tuner.
    bool FullModel() const;
    // The fields' texts as the settings file keeps them; the window saves them.
    SavedValues SavedArmFields() const;
    // As many cells as the map has pixels, across and up.
    std::size_t GridColumns() const;
    std::size_t GridRows() const;

    void ShowResult(const present::MapResult& result);
    // Until the next result: the map shown is for older inputs, marked so, with how far the
    // new one has come.
    void ShowCalculating();
    void ShowProgress(std::size_t done, std::size_t total);
    // By the file's suffix: .pdf, .svg, .jpg, otherwise PNG. A failure is told to the user.
    bool SaveImage(const QString& path);

signals:
    void sweepChanged();
    void modelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateArmFields();
    QLineEdit* AddArmField(QGridLayout& grid, int column, const char* caption,
                           const char* accessibleName, const char* name, QLabel*& hint);
    QWidget* CreateMap();
    void CreateReadout();
    void CreateStaleMark();
    void ClearStaleMark();
    void LoadArmFields();
    void ReadArmFields();
    void DrawMap();
    void MarkMainArm();
    void MarkRecommended();
    void ShowWholeMap();
    void ShowReadout(QMouseEvent* event);
    void HideReadout();
    void ShowError(const QString& message);

    ErrorReporter& errorReporter_;
    ArmSweep sweep_;
    present::MapResult result_;

    QComboBox* model_ = nullptr;
    QLabel* legend_ = nullptr;
    QLineEdit* fromArm_ = nullptr;
    QLineEdit* toArm_ = nullptr;
    QLineEdit* armStep_ = nullptr;
    QLabel* fromHint_ = nullptr;
    QLabel* toHint_ = nullptr;
    QLabel* stepHint_ = nullptr;
    QStackedWidget* mapOrError_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* saveImage_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool calculating_ = false;

    QCPColorMap* cells_ = nullptr;
    QCPItemStraightLine* mainArmLine_ = nullptr;
    QCPItemText* mainArmLabel_ = nullptr;
    QCPItemTracer* recommended_ = nullptr;
    QCPItemText* recommendedLabel_ = nullptr;
    QCPLayer* readoutLayer_ = nullptr;
    QCPItemText* readout_ = nullptr;
    QCPLayer* staleLayer_ = nullptr;
    QCPItemRect* staleShade_ = nullptr;
    QCPItemText* staleText_ = nullptr;
};

}  // namespace levy::window
