// SPDX-License-Identifier: GPL-3.0-or-later
// What the Courbes window's tabs draw and write alike: the plots' French numbers, a series
// handed to a graph, the message shown in a chart's place, the CSV files.
#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "present/model.h"
#include "window/file_saving.h"

class QCPAxisRect;
class QCPGraph;
class QCPLegend;
class QCPRange;
class QCustomPlot;
class QLabel;
class QWidget;

namespace levy::window {

class ErrorReporter;

QString Utf8(const std::string& text);

// Decimal comma, no group separator: "1234,5".
QLocale FrenchPlotLocale();

void SetPoints(QCPGraph& graph, const std::vector<present::SeriesPoint>& points);

// Red and bold, centred, in the chart's place.
QLabel* ErrorMessageLabel(const QString& objectName);

// Zoom and drag stay within the line's lengths, never narrower than the deepest zoom: the
// range to show instead, or nothing where lower to upper already lies within.
std::optional<QCPRange> LengthRangeWithinLine(double lower, double upper, double maxLength);

// The whole line on the length axis, drawn; where the axis shows it already, no change of
// range draws the series, so drawSeries does.
void ShowWholeLineOn(QCustomPlot& plot, double maxLength, const std::function<void()>& drawSeries);

// The legend below the rect, in columns that WrapLegend sets, first column first.
void PlaceLegendBelow(QCustomPlot& plot, QCPAxisRect& rect);

// In as many columns as the widest entry fits within room: the height its rows take.
int WrapLegend(QCPLegend& legend, int room);

// A field's hint below it, hidden until the field is wrong.
QLabel* HintLabel(const char* name);

const FileFormats& CsvFormats();

// The text made, then written whole; running out of memory on the way is told as a file error.
bool ExportCsvText(QWidget* parent, ErrorReporter& errorReporter, const QString& path,
                   const std::function<std::string()>& makeText);

}  // namespace levy::window
