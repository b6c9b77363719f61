// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/error_reporter.h"

#include <QMessageBox>

#include "window/dialog_font.h"

namespace levy::window {

void MessageBoxErrorReporter::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur de calcul"), message,
                    QMessageBox::Ok, parent);
    // A message box is a window of its own and does not inherit the window's font.
    box.setFont(DialogFont());
    box.exec();
}

}  // namespace levy::window
