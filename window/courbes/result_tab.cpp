// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/result_tab.h"

#include <qcustomplot.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include "window/courbes/plot_helpers.h"
#include "window/courbes/plot_image.h"
#include "window/error_reporter.h"
#include "window/file_saving.h"

namespace levy::window {

CourbesResultTab::CourbesResultTab(ErrorReporter& errorReporter, Files files, QWidget* parent)
    : QWidget(parent), errorReporter_(errorReporter), files_(std::move(files)) {}

QLabel* CourbesResultTab::CreateRecommendation(const QString& objectName) {
    recommendation_ = new QLabel;
    recommendation_->setObjectName(objectName);
    recommendation_->setWordWrap(true);
    recommendation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont emphasised = recommendation_->font();
    emphasised.setBold(true);
    emphasised.setPointSizeF(emphasised.pointSizeF() * 1.15);
    recommendation_->setFont(emphasised);
    return recommendation_;
}

QLabel* CourbesResultTab::CreateCheck(const QString& objectName) {
    check_ = new QLabel;
    check_->setObjectName(objectName);
    check_->setWordWrap(true);
    check_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return check_;
}

QStackedWidget* CourbesResultTab::CreatePlotOrError(QCustomPlot* plot,
                                                    const QString& errorObjectName) {
    plot_ = plot;
    error_ = ErrorMessageLabel(errorObjectName);
    plotOrError_ = new QStackedWidget;
    plotOrError_->addWidget(plot_);
    plotOrError_->addWidget(error_);
    return plotOrError_;
}

// A click on a range checks its centre.
QTableView* CourbesResultTab::CreateRangeTable(const QString& objectName,
                                               const QString& accessibleName) {
    rangeRows_ = new RangeTableModel(this);
    ranges_ = new QTableView;
    ranges_->setObjectName(objectName);
    ranges_->setAccessibleName(accessibleName);
    ranges_->setModel(rangeRows_);
    ranges_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ranges_->setSelectionMode(QAbstractItemView::SingleSelection);
    ranges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ranges_->verticalHeader()->setVisible(false);
    ranges_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(ranges_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) {
            return;
        }
        if (const std::optional<std::size_t> centre = RangeCentre(std::size_t(index.row()))) {
            CheckLength(LengthAt(*centre));
        }
    });
    return ranges_;
}

void CourbesResultTab::CreateSaveButtons(const QString& imageName,
                                         const QString& imageAccessibleName, const QString& csvName,
                                         const QString& csvAccessibleName) {
    saveImage_ = new QPushButton(QString::fromUtf8("Enregistrer l'&image…"));
    saveImage_->setObjectName(imageName);
    saveImage_->setAccessibleName(imageAccessibleName);
    exportCsv_ = new QPushButton(QString::fromUtf8("E&xporter CSV…"));
    exportCsv_->setObjectName(csvName);
    exportCsv_->setAccessibleName(csvAccessibleName);
    for (QPushButton* button : {saveImage_, exportCsv_}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    connect(saveImage_, &QPushButton::clicked, this, &CourbesResultTab::AskWhereToSaveImage);
    connect(exportCsv_, &QPushButton::clicked, this, &CourbesResultTab::AskWhereToExportCsv);
}

// A press and a release at nearly the same place is a click, not a drag.
void CourbesResultTab::FollowClicks(QCPAxisRect& rect) {
    connect(plot_, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { pressedAt_ = event->position().toPoint(); });
    connect(plot_, &QCustomPlot::mouseRelease, this, [this, &rect](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() < 4 &&
            rect.rect().contains(at)) {
            CheckLength(plot_->xAxis->pixelToCoord(at.x()));
        }
    });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { ShowWholeLine(); });
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) { KeepLengthAxisWithinLine(range.lower, range.upper); });
}

void CourbesResultTab::ShowResultTexts(const std::string& recommendation,
                                       std::vector<present::RangeRow> rows) {
    plotOrError_->setCurrentWidget(plot_);
    recommendation_->setText(Utf8(recommendation));
    ShowRangeRows(*rangeRows_, *ranges_, std::move(rows));
    saveImage_->setEnabled(true);
    exportCsv_->setEnabled(true);
}

void CourbesResultTab::CheckAgainOrInvite() {
    if (checkedLength_) {
        CheckLength(*checkedLength_);
        return;
    }
    check_->setText(QString::fromUtf8(
        "Un clic sur le graphique vérifie une ligne déjà coupée à cette longueur."));
    RestReadout();
}

void CourbesResultTab::ShowError(const QString& message) {
    error_->setText(message);
    plotOrError_->setCurrentWidget(error_);
    recommendation_->clear();
    rangeRows_->SetRows({});
    ClearReadout();
    check_->clear();
    saveImage_->setEnabled(false);
    exportCsv_->setEnabled(false);
}

void CourbesResultTab::CheckLength(double length) {
    const std::optional<std::size_t> sample = SampleNear(length);
    if (!sample) {
        return;
    }
    checkedLength_ = length;
    check_->setText(CheckText(*sample));
    PlaceVertical(*checkedLine_, LengthAt(*sample));
    LengthChecked(*sample);
    readoutLayer_->replot();
}

void CourbesResultTab::MarkRecommended(std::optional<double> length) {
    if (!length) {
        recommendedLine_->setVisible(false);
        recommendedLabel_->setVisible(false);
        return;
    }
    PlaceVertical(*recommendedLine_, *length);
    recommendedLabel_->position->setCoords(*length, 0.0);
    recommendedLabel_->setText(QString::fromUtf8("Conseillée : ") +
                               Utf8(present::FrenchDecimal(*length, 1)) + QStringLiteral(" m"));
    recommendedLabel_->setVisible(true);
}

void CourbesResultTab::ShowWholeLine() {
    ShowWholeLineOn(*plot_, MaxLength(), [this] { DrawSeries(); });
}

// Zoom and drag stay within the line's lengths.
void CourbesResultTab::KeepLengthAxisWithinLine(double lower, double upper) {
    if (const std::optional<QCPRange> within = LengthRangeWithinLine(lower, upper, MaxLength())) {
        plot_->xAxis->setRange(within->lower, within->upper);  // comes back here, within bounds
        return;
    }
    DrawSeries();
}

// Every file a tab writes goes through the windows' save path.
bool CourbesResultTab::SaveImage(const QString& path) {
    return SavePlotImage(*plot_, path, files_.title, errorReporter_);
}

void CourbesResultTab::AskWhereToSaveImage() {
    AskWhereToSavePlotImage(*plot_, files_.title, files_.image, errorReporter_);
}

void CourbesResultTab::AskWhereToExportCsv() {
    const QString path = AskWhereToSave(this, errorReporter_, QStringLiteral("Exporter CSV"),
                                        files_.csv, CsvFormats());
    if (!path.isEmpty()) {
        ExportCsv(path);
    }
}

}  // namespace levy::window
