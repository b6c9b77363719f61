// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a chart of the Courbes window as an image: PNG, PDF, SVG or JPEG, by the file's
// suffix, each made in memory and then written whole.
#pragma once

#include <QString>

#include "window/file_saving.h"

class QCustomPlot;
class QWidget;

namespace levy::window {

class ErrorReporter;

// The formats offered, and the only ones written.
const FileFormats& ImageFormats();

// A name of another format is refused; every failure is told to the user.
bool SavePlotImage(QCustomPlot& plot, const QString& path, const QString& title,
                   ErrorReporter& errorReporter);

// The file dialog, with a filter per format; saves where the user chose.
void AskWhereToSavePlotImage(QCustomPlot& plot, const QString& title, const QString& fileName,
                             ErrorReporter& errorReporter);

}  // namespace levy::window
