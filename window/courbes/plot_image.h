// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a chart of the Courbes window as an image, by the file's suffix: .pdf, .svg, .jpg,
// otherwise PNG.
#pragma once

#include <QString>

class QCustomPlot;
class QWidget;

namespace levy::window {

class ErrorReporter;

// A failure is told to the user.
bool SavePlotImage(QCustomPlot& plot, const QString& path, const QString& title,
                   ErrorReporter& errorReporter);

// The file dialog, with a filter per format; saves where the user chose.
void AskWhereToSavePlotImage(QCustomPlot& plot, const QString& title, const QString& fileName,
                             ErrorReporter& errorReporter);

}  // namespace levy::window
