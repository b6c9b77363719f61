// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the files the windows save: all or nothing, so that a failed save leaves no
// half-written file where a good one stood.
#pragma once

#include <QByteArray>
#include <QString>

namespace levy::window {

bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// The French message for a file that could not be written.
QString CannotWriteMessage(const QString& path);

}  // namespace levy::window
