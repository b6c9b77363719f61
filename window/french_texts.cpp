// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/french_texts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace levy::window {

bool InstallFrenchTranslations(QApplication& app) {
    // Qt's own descriptions (file types in the file dialogs…) follow the default locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Owned by the application, so that the texts last as long as any widget can ask for them.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

}  // namespace levy::window
