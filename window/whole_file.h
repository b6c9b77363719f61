// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the files the windows save: all or nothing, so that a failed save leaves the file
// that stood there as it was, and every failure is told with its cause.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

namespace levy::window {

// Writes the bytes to a temporary file beside path, checking every write, the sync to disk
// and the close, then renames it over path. On failure the temporary file is removed and
// whatever stood at path is untouched. Returns 0, or the errno of the step that failed.
// A symbolic link is kept, and the file it leads to is replaced; a replaced file keeps its
// permissions.
[[nodiscard]] int WriteWholeFile(const QString& path, const QByteArray& bytes);

// What the bytes pass through on their way into the temporary file. A device standing in for
// it fails as the system does: it sets errno and returns -1 (or writes less).
using WriteThrough = std::function<std::unique_ptr<QIODevice>(QIODevice& temporary)>;

// For as long as it lives, every file written whole passes through the given device: how the
// tests fill a disk without one.
class ScopedWriteThrough {
public:
    explicit ScopedWriteThrough(WriteThrough through);
    ~ScopedWriteThrough();
    ScopedWriteThrough(const ScopedWriteThrough&) = delete;
    ScopedWriteThrough& operator=(const ScopedWriteThrough&) = delete;

private:
    WriteThrough previous_;
};

// The cause of a failed save, in French: "le disque est plein".
QString FileErrorCause(int error);

// "Impossible d'écrire le fichier « path » : le disque est plein."
QString CannotWriteMessage(const QString& path, int error);

}  // namespace levy::window
