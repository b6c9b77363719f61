// SPDX-License-Identifier: GPL-3.0-or-later
// The "Courbes et plages" tab: every column's factor along the line, the ranges shaded,
// the recommendation, the table of ranges, the check of a clicked length, and saving.
#pragma once

#include <optional>

#include "present/model.h"
#include "window/courbes/result_tab.h"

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

class CourbesChartTab : public CourbesResultTab {
    Q_OBJECT

public:
    CourbesChartTab(ErrorReporter& errorReporter, QWidget* parent = nullptr);

    void ShowResult(const present::CourbesResult& result);
    // How many points across the chart a series needs for its whole line.
    std::size_t SeriesBuckets() const;
    bool ExportCsv(const QString& path) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateChart();
    QWidget* CreateTable();
    QWidget* CreateButtons();
    void CreateReadout();
    void DrawAnalysis();
    void AlignRecommendationLabel();
    void ShowReadout(QMouseEvent* event);
    void HideReadout();
    std::optional<std::size_t> SampleNear(double length) const override;
    double LengthAt(std::size_t sample) const override;
    QString CheckText(std::size_t sample) const override;
    std::optional<std::size_t> RangeCentre(std::size_t row) const override;
    double MaxLength() const override;
    void PlaceVertical(QCPItemStraightLine& line, double length) const override;
    void DrawSeries() override;

    present::CourbesResult result_;

    std::vector<QCPGraph*> columnGraphs_;
    QCPGraph* threshold_ = nullptr;
    QCPGraph* shade_ = nullptr;
    QCPItemStraightLine* pointerLine_ = nullptr;
    QCPItemText* readout_ = nullptr;
};

}  // namespace levy::window
