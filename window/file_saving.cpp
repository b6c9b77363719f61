// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/file_saving.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

#include "window/error_reporter.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

QLocale French() {
    return QLocale(QLocale::French, QLocale::France);
}

// A file's type from its name alone: reading a file to guess its type can block for good
// (/proc/kmsg), and Qt's own words for folders stay English under some locales.
class TypesFromNames : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return icon(Drive);
        }
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return QStringLiteral("Lecteur");
        }
        if (info.isDir()) {
            return QStringLiteral("Dossier");
        }
        const QList<QMimeType> types = names_.mimeTypesForFileName(info.fileName());
        if (!types.isEmpty() && !types.first().comment().isEmpty()) {
            return types.first().comment();
        }
        return QStringLiteral("Fichier");
    }

private:
    QMimeDatabase names_;
};

// Shared by every dialog and never destroyed before them: their models' threads ask it.
TypesFromNames& FileTypes() {
    static TypesFromNames* const types = new TypesFromNames;
    return *types;
}

// Qt's French says "1 octets".
QString FrenchSize(qint64 bytes) {
    constexpr qint64 kKibibyte = 1024;
    if (bytes >= kKibibyte) {
        return French().formattedDataSize(bytes);
    }
    return French().toString(bytes) +
           (bytes < 2 ? QStringLiteral(" octet") : QStringLiteral(" octets"));
}

// Qt writes sizes and dates in the system's locale; this program is French whatever it is.
class FrenchColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source) ? QString() : FrenchSize(files->size(source));
            case kDateColumn:
                return French().toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

QString Filter(const FileFormat& format) {
    QStringList patterns;
    for (const QString& suffix : format.suffixes) {
        patterns << QStringLiteral("*.") + suffix;
    }
    return format.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

QString OfferedSuffixes(const FileFormats& formats) {
    QStringList suffixes;
    for (const FileFormat& format : formats) {
        for (const QString& suffix : format.suffixes) {
            suffixes << QLatin1Char('.') + suffix;
        }
    }
    if (suffixes.size() < 2) {
        return suffixes.join(QString());
    }
    const QString last = suffixes.takeLast();
    return suffixes.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + last;
}

// Where the last file was saved: a folder that held a file, never one chosen by Qt's memory
// of where a dialog last looked, which the dialog would list before it knows how to.
QString& LastFolder() {
    static QString folder = QDir::homePath();
    return folder;
}

}  // namespace

const FileFormat* FormatOfName(const QString& path, const FileFormats& formats) {
    const QString suffix = QFileInfo(path).suffix();
    for (const FileFormat& format : formats) {
        if (format.suffixes.contains(suffix, Qt::CaseInsensitive)) {
            return &format;
        }
    }
    return nullptr;
}

QString UnofferedNameMessage(const QString& path, const FileFormats& formats) {
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix();
    const QString why =
        suffix.isEmpty() ? QStringLiteral("le nom n'a pas d'extension")
                         : QString::fromUtf8("l'extension « .%1 » n'est pas proposée").arg(suffix);
    return QString::fromUtf8("« %1 » : %2. Choisissez %3.")
        .arg(name, why, OfferedSuffixes(formats));
}

SaveDialog::SaveDialog(QWidget* parent, ErrorReporter& errorReporter, const QString& title,
                       const QString& fileName, FileFormats formats)
    : QFileDialog(parent, title, LastFolder()),
      errorReporter_(errorReporter),
      formats_(std::move(formats)) {
    // Qt's own dialog, whose texts, types, sizes and dates this program chooses.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&FileTypes());
    setProxyModel(new FrenchColumns(this));
    setAcceptMode(QFileDialog::AcceptSave);
    setViewMode(QFileDialog::Detail);
    QStringList filters;
    for (const FileFormat& format : formats_) {
        filters << Filter(format);
    }
    setNameFilters(filters);
    setDefaultSuffix(formats_.front().suffixes.front());
    selectFile(fileName);
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        for (const FileFormat& format : formats_) {
            if (Filter(format) == filter) {
                setDefaultSuffix(format.suffixes.front());
            }
        }
    });
}

QString SaveDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void SaveDialog::accept() {
    const QString path = ChosenPath();
    // A folder's name opens the folder, as in any file dialog.
    if (!path.isEmpty() && !QFileInfo(path).isDir() && FormatOfName(path, formats_) == nullptr) {
        errorReporter_.ShowFileError(this, UnofferedNameMessage(path, formats_));
        return;
    }
    QFileDialog::accept();
}

bool SaveFile(QWidget* parent, ErrorReporter& errorReporter, const QString& path,
              const QByteArray& bytes, const FileFormats& formats) {
    if (FormatOfName(path, formats) == nullptr) {
        errorReporter.ShowFileError(parent, UnofferedNameMessage(path, formats));
        return false;
    }
    const int failed = WriteWholeFile(path, bytes);
    if (failed != 0) {
        errorReporter.ShowFileError(parent, CannotWriteMessage(path, failed));
    }
    return failed == 0;
}

QString AskWhereToSave(QWidget* parent, ErrorReporter& errorReporter, const QString& title,
                       const QString& fileName, const FileFormats& formats) {
    SaveDialog dialog(parent, errorReporter, title, fileName, formats);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QString path = dialog.ChosenPath();
    LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

QString AskWhichFileToOpen(QWidget* parent, const QString& title, const FileFormats& formats) {
    QFileDialog dialog(parent, title, LastFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&FileTypes());
    dialog.setProxyModel(new FrenchColumns(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    QStringList filters;
    for (const FileFormat& format : formats) {
        filters << Filter(format);
    }
    filters << QStringLiteral("Tous les fichiers (*)");
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().first();
    LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace levy::window
