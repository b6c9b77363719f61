// SPDX-License-Identifier: GPL-3.0-or-later
// The Courbes window's options in the user's settings file: read through QSettings, but
// written whole through the windows' save path, since QSettings leaves an empty file on a full
// disk and reports nothing.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace levy::window {

// Keys such as "courbes/plan", each with a text or a yes or no.
using SavedValues = std::vector<std::pair<QString, QVariant>>;

// The program's settings, as every window reads them.
QSettings ProgramSettings();

// Where QSettings reads the program's settings.
QString SettingsPath();

// The file's text with these values and whatever else the file holds: the INI text that
// QSettings reads back as the same values.
QByteArray SettingsText(const SavedValues& values);

// Writes that text whole, making the folder if need be. 0, or the errno of what failed.
[[nodiscard]] int SaveSettingsText(const QByteArray& text);

}  // namespace levy::window
