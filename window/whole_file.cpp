// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/whole_file.h"

#include <QSaveFile>

namespace levy::window {

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString CannotWriteMessage(const QString& path) {
    return QString::fromUtf8(
               "Impossible d'écrire le fichier « %1 ». Vérifiez que le dossier "
               "existe, que vous pouvez y écrire et qu'il reste de la place.")
        .arg(path);
}

}  // namespace levy::window
