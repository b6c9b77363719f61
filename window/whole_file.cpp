// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

namespace levy::window {
namespace {

// Qt's own file classes keep small writes in a buffer and, on a full disk, commit the file
// without its bytes: every step here is a system call whose result is looked at.

WriteThrough& TestWriteThrough() {
    static WriteThrough through;
    return through;
}

// The temporary file as a device: each write goes straight to the system, which may take
// less than it is given.
class TemporaryFile : public QIODevice {
public:
    explicit TemporaryFile(int descriptor) : descriptor_(descriptor) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        for (;;) {
            const ssize_t written = ::write(descriptor_, data, static_cast<std::size_t>(size));
            if (written >= 0 || errno != EINTR) {
                return written;
            }
        }
    }

private:
    int descriptor_;
};

int WriteAll(QIODevice& device, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            return errno != 0 ? errno : EIO;
        }
        done += written;
    }
    return 0;
}

// Where the bytes must end: the file a link leads to, rather than the link.
QByteArray TargetOf(const QString& path) {
    const QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    }
    return QFile::encodeName(target);
}

QByteArray FolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : target.left(slash);
}

// A replaced file keeps its permissions; a new one gets what the user's umask allows.
mode_t ModeFor(const struct stat* existing) {
    if (existing != nullptr) {
        return existing->st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// What stands at the target, if anything, must be a file that may be written.
int CheckTarget(const QByteArray& target, struct stat& existing, bool& exists) {
    exists = ::stat(target.constData(), &existing) == 0;
    if (!exists) {
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(existing.st_mode)) {
        return EISDIR;
    }
    return ::access(target.constData(), W_OK) == 0 ? 0 : errno;
}

class Temporary {
public:
    explicit Temporary(const QByteArray& folder) : path_(folder + "/.levyline-XXXXXX") {
        descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
        created_ = descriptor_ >= 0;
        error_ = created_ ? 0 : errno;
    }
    ~Temporary() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (created_ && !committed_) {
            ::unlink(path_.constData());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int Error() const { return error_; }

    int Fill(const QByteArray& bytes, mode_t mode) {
        if (::fchmod(descriptor_, mode) != 0) {
            return errno;
        }
        TemporaryFile file(descriptor_);
        const WriteThrough& through = TestWriteThrough();
        const std::unique_ptr<QIODevice> passage = through ? through(file) : nullptr;
        return WriteAll(passage ? *passage : file, bytes);
    }

    // Some file systems report a lost write only at the sync or the close.
    int Close() {
        const int synced = ::fsync(descriptor_) == 0 ? 0 : errno;
        const int closed = ::close(descriptor_) == 0 || errno == EINTR ? 0 : errno;
        descriptor_ = -1;
        return synced != 0 ? synced : closed;
    }

    int RenameOver(const QByteArray& target) {
        if (::rename(path_.constData(), target.constData()) != 0) {
            return errno;
        }
        committed_ = true;
        return 0;
    }

private:
    QByteArray path_;
    int descriptor_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

// So that the rename itself survives a crash; a folder that cannot be synced changes nothing.
void SyncFolder(const QByteArray& folder) {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

int WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = TargetOf(path);
    struct stat existing {};
    bool exists = false;
    if (const int refused = CheckTarget(target, existing, exists); refused != 0) {
        return refused;
    }
    const QByteArray folder = FolderOf(target);
    Temporary temporary(folder);
    if (temporary.Error() != 0) {
        return temporary.Error();
    }
    if (const int failed = temporary.Fill(bytes, ModeFor(exists ? &existing : nullptr));
        failed != 0) {
        return failed;
    }
    if (const int failed = temporary.Close(); failed != 0) {
        return failed;
    }
    if (const int failed = temporary.RenameOver(target); failed != 0) {
        return failed;
    }
    SyncFolder(folder);
    return 0;
}

ScopedWriteThrough::ScopedWriteThrough(WriteThrough through)
    : previous_(std::exchange(TestWriteThrough(), std::move(through))) {}

ScopedWriteThrough::~ScopedWriteThrough() {
    TestWriteThrough() = std::move(previous_);
}

QString FileErrorCause(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("le disque est plein");
        case EDQUOT:
            return QStringLiteral("votre quota de disque est atteint");
        case EROFS:
            return QStringLiteral("le disque est en lecture seule");
        case EACCES:
        case EPERM:
            return QString::fromUtf8("vous n'avez pas le droit d'écrire à cet endroit");
        case ENOENT:
            return QStringLiteral("le dossier n'existe pas");
        case ENOTDIR:
            return QString::fromUtf8("un élément du chemin n'est pas un dossier");
        case EISDIR:
            return QStringLiteral("c'est un dossier");
        case ENAMETOOLONG:
            return QStringLiteral("le nom est trop long");
        case ELOOP:
            return QStringLiteral("trop de liens symboliques dans le chemin");
        case EFBIG:
            return QStringLiteral("le fichier serait trop grand pour ce disque");
        case EIO:
            return QString::fromUtf8("erreur d'entrée-sortie du disque");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("trop de fichiers sont ouverts");
        case ENOMEM:
            return QString::fromUtf8("la mémoire est insuffisante");
        case EBUSY:
        case ETXTBSY:
            return QString::fromUtf8("le fichier est occupé");
        case EMLINK:
            return QStringLiteral("le dossier est plein");
        default:
            return QString::fromUtf8("erreur du système n° %1").arg(error);
    }
}

QString CannotWriteMessage(const QString& path, int error) {
    return QString::fromUtf8("Impossible d'écrire le fichier « %1 » : %2.")
        .arg(path, FileErrorCause(error));
}

}  // namespace levy::window
