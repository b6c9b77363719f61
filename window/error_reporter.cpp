#include "error_reporter.h"

#include <QMessageBox>

namespace levy::window {

void MessageBoxErrorReporter::ShowError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QStringLiteral("Erreur de calcul"), message);
}

}  // namespace levy::window
