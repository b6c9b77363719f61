// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/error_reporter.h"

#include <QMessageBox>

#include "window/dialog_font.h"

namespace levy::window {
namespace {

void ShowMessageBox(QWidget* parent, const char* title, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(title), message, QMessageBox::Ok,
                    parent);
    // A message box is a window of its own and does not inherit the window's font.
    box.setFont(DialogFont());
    box.exec();
}

}  // namespace

void MessageBoxErrorReporter::ShowError(QWidget* parent, const QString& message) {
    ShowMessageBox(parent, kCalculationErrorTitle, message);
}

void MessageBoxErrorReporter::ShowFileError(QWidget* parent, const QString& message) {
    ShowMessageBox(parent, kFileErrorTitle, message);
}

}  // namespace levy::window
