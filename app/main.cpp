// SPDX-License-Identifier: GPL-3.0-or-later
// levyline: the window for choosing the line length of a Lévy antenna.
#include <QApplication>
#include <cstdio>

#include "antenna/interruption.h"
#include "window/form1.h"
#include "window/french_texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Interrupted, nec2c's processes and their folder go before the window does.
    levy::EndRunsCleanlyOnSignals();
    QApplication::setApplicationName(QStringLiteral("levyline"));
    QApplication::setApplicationVersion(QStringLiteral(LEVYLINE_VERSION));
    if (!levy::window::InstallFrenchTranslations(app)) {
        std::fputs(
            "levyline : traductions françaises de Qt introuvables (paquet "
            "qt6-translations-l10n) ; les menus de Qt restent en anglais.\n",
            stderr);
    }
    levy::window::Form1 form;
    form.show();
    return QApplication::exec();
}
