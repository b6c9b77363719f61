// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart and impedance tabs show alike: a result's recommendation and its table of
// ranges, a message in the chart's place when there is no result, the check of a line already
// cut at a clicked length, zoom and drag within the line, and saving the image and the CSV.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "window/courbes/range_table.h"

class QCPAxisRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCustomPlot;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace levy::window {

class ErrorReporter;

// The centre of the recommended range, of either model's analysis.
template <typename AnyAnalysis>
std::optional<double> RecommendedLength(const AnyAnalysis& analysis) {
    if (!analysis.recommended) {
        return std::nullopt;
    }
    return analysis.lengths[analysis.ranges[*analysis.recommended].centre];
}

class CourbesResultTab : public QWidget {
    Q_OBJECT

public:
    // As a click on the chart at that length does.
    void CheckLength(double length);

    // By the file's suffix: .pdf, .svg, .jpg, otherwise PNG. A failure is told to the user.
    bool SaveImage(const QString& path);
    virtual bool ExportCsv(const QString& path) = 0;

protected:
    // The image's title, and the files the save dialogs offer.
    struct Files {
        QString title;
        QString image;
        QString csv;
    };

    CourbesResultTab(ErrorReporter& errorReporter, Files files, QWidget* parent);

    // The parts, each made where the tab's layout wants it.
    QLabel* CreateRecommendation(const QString& objectName);
    QLabel* CreateCheck(const QString& objectName);
    // The plot in the stack, with the message shown in its place.
    QStackedWidget* CreatePlotOrError(QCustomPlot* plot, const QString& errorObjectName);
    QTableView* CreateRangeTable(const QString& objectName, const QString& accessibleName);
    void CreateSaveButtons(const QString& imageName, const QString& imageAccessibleName,
                           const QString& csvName, const QString& csvAccessibleName);
    // A click within the rect checks a length, a double click shows the whole line, and the
    // length axis stays within the line.
    void FollowClicks(QCPAxisRect& rect);

    // A result's texts and rows, its chart still to draw.
    void ShowResultTexts(const std::string& recommendation, std::vector<present::RangeRow> rows);
    // The length checked before, checked again on the new result; else an invitation to.
    void CheckAgainOrInvite();
    void ShowError(const QString& message);

    // The recommended length's line and label, or neither.
    void MarkRecommended(std::optional<double> length);
    void ShowWholeLine();
    void KeepLengthAxisWithinLine(double lower, double upper);

    // What each tab knows of its own result. SampleNear answers nothing without a result.
    virtual std::optional<std::size_t> SampleNear(double length) const = 0;
    virtual double LengthAt(std::size_t sample) const = 0;
    virtual QString CheckText(std::size_t sample) const = 0;
    virtual std::optional<std::size_t> RangeCentre(std::size_t row) const = 0;
    virtual double MaxLength() const = 0;
    virtual void PlaceVertical(QCPItemStraightLine& line, double length) const = 0;
    virtual void DrawSeries() = 0;
    // The readout's own part: after a check, when a result comes, when an error does.
    virtual void LengthChecked(std::size_t /*sample*/) {}
    virtual void RestReadout() {}
    virtual void ClearReadout() {}

    ErrorReporter& errorReporter_;
    std::optional<double> checkedLength_;

    QLabel* recommendation_ = nullptr;
    QLabel* check_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QStackedWidget* plotOrError_ = nullptr;
    QLabel* error_ = nullptr;
    QTableView* ranges_ = nullptr;
    RangeTableModel* rangeRows_ = nullptr;
    QPushButton* saveImage_ = nullptr;
    QPushButton* exportCsv_ = nullptr;
    QCPLayer* readoutLayer_ = nullptr;
    QCPItemStraightLine* checkedLine_ = nullptr;
    QCPItemStraightLine* recommendedLine_ = nullptr;
    QCPItemText* recommendedLabel_ = nullptr;

private:
    void AskWhereToSaveImage();
    void AskWhereToExportCsv();

    Files files_;
    QPoint pressedAt_;
};

}  // namespace levy::window
