// SPDX-License-Identifier: GPL-3.0-or-later
#include "french_texts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace levy::window {

bool InstallFrenchTranslations(QApplication& app) {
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
