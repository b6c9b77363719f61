// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/plot_helpers.h"

#include <qcustomplot.h>

#include <QLabel>
#include <algorithm>
#include <cerrno>
#include <new>

#include "window/error_reporter.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

constexpr double kShortestLengthSpan = 0.5;  // metres: the deepest zoom

}  // namespace

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

QLocale FrenchPlotLocale() {
    QLocale french(QLocale::French, QLocale::France);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    return french;
}

void SetPoints(QCPGraph& graph, const std::vector<present::SeriesPoint>& points) {
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(static_cast<qsizetype>(points.size()));
    values.reserve(static_cast<qsizetype>(points.size()));
    for (const present::SeriesPoint& point : points) {
        keys.push_back(point.length);
        values.push_back(point.factor);
    }
    graph.setData(keys, values, true);
}

QLabel* ErrorMessageLabel(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    return label;
}

std::optional<QCPRange> LengthRangeWithinLine(double lower, double upper, double maxLength) {
    const double end = std::max(maxLength, 1.0);
    const double span = std::clamp(upper - lower, std::min(kShortestLengthSpan, end), end);
    const double from = std::clamp(lower, 0.0, end - span);
    if (from != lower || from + span != upper) {
        return QCPRange(from, from + span);
    }
    return std::nullopt;
}

void ShowWholeLineOn(QCustomPlot& plot, double maxLength, const std::function<void()>& drawSeries) {
    const QCPRange whole(0.0, std::max(maxLength, 1.0));
    if (plot.xAxis->range() == whole) {
        drawSeries();
    } else {
        plot.xAxis->setRange(whole);  // and the series are drawn for it
    }
    plot.replot();
}

void PlaceLegendBelow(QCustomPlot& plot, QCPAxisRect& rect) {
    plot.plotLayout()->take(&rect);
    plot.plotLayout()->simplify();
    auto* column = new QCPLayoutGrid;
    plot.plotLayout()->addElement(0, 0, column);
    column->addElement(0, 0, &rect);
    column->addElement(1, 0, plot.legend);
    column->setRowStretchFactor(1, 0.001);
    plot.legend->setVisible(true);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setMargins(QMargins(4, 0, 4, 2));
    plot.legend->setRowSpacing(0);
    QFont font = plot.legend->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    plot.legend->setFont(font);
}

int WrapLegend(QCPLegend& legend, int room) {
    constexpr int kEntrySpacing = 12;
    int widest = 100;
    int entryHeight = 0;
    for (int i = 0; i < legend.itemCount(); ++i) {
        if (const QCPAbstractLegendItem* item = legend.item(i)) {
            widest = std::max(widest, item->minimumOuterSizeHint().width());
            entryHeight = std::max(entryHeight, item->minimumOuterSizeHint().height());
        }
    }
    const int columns = std::max(1, room / (widest + kEntrySpacing));
    legend.setWrap(columns);
    const int rows = (legend.itemCount() + columns - 1) / columns;
    return rows * entryHeight;
}

QLabel* HintLabel(const char* name) {
    auto* hint = new QLabel;
    hint->setObjectName(QString::fromLatin1(name));
    hint->setStyleSheet(QStringLiteral("color: #a00000;"));
    hint->setWordWrap(true);
    hint->setVisible(false);
    return hint;
}

const FileFormats& CsvFormats() {
    static const FileFormats formats = {
        {QString::fromUtf8("Valeurs séparées par des virgules"), {QStringLiteral("csv")}}};
    return formats;
}

bool ExportCsvText(QWidget* parent, ErrorReporter& errorReporter, const QString& path,
                   const std::function<std::string()>& makeText) {
    QByteArray csv;
    try {
        csv = QByteArray::fromStdString(makeText());
    } catch (const std::bad_alloc&) {
        errorReporter.ShowFileError(parent, CannotWriteMessage(path, ENOMEM));
        return false;
    }
    return SaveFile(parent, errorReporter, path, csv, CsvFormats());
}

}  // namespace levy::window
