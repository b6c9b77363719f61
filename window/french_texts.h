// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (context menus, standard buttons, file dialogs) in French, like the rest of
// the window, whatever the user's locale.
#pragma once

class QApplication;

namespace levy::window {

// Loads Qt's French catalogue from Qt's translations folder into the application.
// False when the catalogue is missing (qt6-translations-l10n not installed): Qt's texts
// then stay in English and nothing else changes.
[[nodiscard]] bool InstallFrenchTranslations(QApplication& app);

}  // namespace levy::window
