// SPDX-License-Identifier: GPL-3.0-or-later
// The "Courbes et plages" tab: every column's factor along the line, the ranges shaded,
// the recommendation, the table of ranges, the check of a clicked length, and saving.
#pragma once

#include <QWidget>
#include <optional>

#include "present/model.h"

class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace levy::window {

class ErrorReporter;
class RangeTableModel;

class CourbesChartTab : public QWidget {
    Q_OBJECT

public:
    CourbesChartTab(ErrorReporter& errorReporter, QWidget* parent = nullptr);

    void ShowResult(const CourbesResult& result);
    // How many points across the chart a series needs for its whole line.
    std::size_t SeriesBuckets() const;
    // As a click on the chart at that length does.
    void CheckLength(double length);

    // By the file's suffix: .pdf, .svg, .jpg, otherwise PNG. A failure is told to the user.
    bool SaveImage(const QString& path);
    bool ExportCsv(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateChart();
    QWidget* CreateTable();
    QWidget* CreateButtons();
    void CreateReadout();
    void DrawAnalysis();
    void DrawSeries();
    void MarkRecommendation();
    void AlignRecommendationLabel();
    void KeepLengthAxisWithinLine(double lower, double upper);
    void ShowWholeLine();
    void ShowReadout(QMouseEvent* event);
    void HideReadout();
    void ShowError(const QString& message);
    void AskWhereToSaveImage();
    void AskWhereToExportCsv();

    ErrorReporter& errorReporter_;
    CourbesResult result_;
    std::optional<double> checkedLength_;
    QPoint pressedAt_;

    QLabel* recommendation_ = nullptr;
    QStackedWidget* chartOrError_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* check_ = nullptr;
    QTableView* table_ = nullptr;
    RangeTableModel* rows_ = nullptr;
    QPushButton* saveImage_ = nullptr;
    QPushButton* exportCsv_ = nullptr;

    std::vector<QCPGraph*> columnGraphs_;
    QCPGraph* threshold_ = nullptr;
    QCPGraph* shade_ = nullptr;
    QCPItemStraightLine* recommendedLine_ = nullptr;
    QCPItemText* recommendedLabel_ = nullptr;
    QCPLayer* readoutLayer_ = nullptr;
    QCPItemStraightLine* pointerLine_ = nullptr;
    QCPItemText* readout_ = nullptr;
    QCPItemStraightLine* checkedLine_ = nullptr;
};

}  // namespace levy::window
