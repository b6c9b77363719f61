// SPDX-License-Identifier: GPL-3.0-or-later
// How the windows save a file: only in the formats that are really written, through a file
// dialog in French whatever the locale (its file types, sizes and dates too) that never reads a
// file to guess its type, and with every failure told.
#pragma once

#include <QByteArray>
#include <QFileDialog>
#include <QStringList>
#include <vector>

namespace levy::window {

class ErrorReporter;

struct FileFormat {
    QString description;   // "Image PNG"
    QStringList suffixes;  // without the dot; the first is added to a name typed without one
};

using FileFormats = std::vector<FileFormat>;

// The format that the name's suffix (case aside) is one of, or null.
const FileFormat* FormatOfName(const QString& path, const FileFormats& formats);

// Why a name whose suffix is none of the formats' is refused, in French.
QString UnofferedNameMessage(const QString& path, const FileFormats& formats);

class SaveDialog : public QFileDialog {
    Q_OBJECT

public:
    SaveDialog(QWidget* parent, ErrorReporter& errorReporter, const QString& title,
               const QString& fileName, FileFormats formats);

    // Once accepted: the file to write, with the suffix of its format.
    QString ChosenPath() const;

    // A name of another format is refused with a message, and the dialog stays open.
    void accept() override;

private:
    ErrorReporter& errorReporter_;
    FileFormats formats_;
};

// A name of another format is refused, and a failure to write is told with its cause.
bool SaveFile(QWidget* parent, ErrorReporter& errorReporter, const QString& path,
              const QByteArray& bytes, const FileFormats& formats);

// The file to read, in the same French dialog; empty when the user cancels. Every name is
// offered under its formats' filter, and any other through "Tous les fichiers".
QString AskWhichFileToOpen(QWidget* parent, const QString& title, const FileFormats& formats);

// Empty when the user cancels.
QString AskWhereToSave(QWidget* parent, ErrorReporter& errorReporter, const QString& title,
                       const QString& fileName, const FileFormats& formats);

}  // namespace levy::window
