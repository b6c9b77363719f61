// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the windows save, written whole or not at all: a disk that fills up after a
// chosen number of bytes, folders that cannot take the file, names of formats not written,
// and the file dialog, French whatever the locale and blind to the files' contents.
#include <qcustomplot.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cerrno>

#include "tests/support/full_disk.h"
#include "window/courbes/chart_tab.h"
#include "window/courbes/courbes_window.h"
#include "window/courbes/map_tab.h"
#include "window/courbes/plot_image.h"
#include "window/error_reporter.h"
#include "window/file_saving.h"
#include "window/form1.h"
#include "window/french_texts.h"
#include "window/whole_file.h"

using levy::window::CourbesWindow;
using levy::window::Form1;

namespace {

struct RecordingReporter : levy::window::ErrorReporter {
    void ShowError(QWidget*, const QString& message) override { errors << message; }
    void ShowFileError(QWidget*, const QString& message) override { fileErrors << message; }
    QStringList errors;
    QStringList fileErrors;
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace

class FileSavingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir settingsFolder;
    std::unique_ptr<Form1> form;
    RecordingReporter* reporter = nullptr;

    CourbesWindow* Courbes() { return form->findChild<CourbesWindow*>(); }
    bool WaitForResult() {
        return QTest::qWaitFor([this] { return !Courbes()->IsCalculating(); }, 20000);
    }
    // Saves through the entry point the user reaches for that kind of file.
    bool Save(const QString& entry, const QString& path) {
        if (entry == "report") {
            return form->SaveReport(path);
        }
        if (entry == "csv") {
            return Courbes()->ChartTab().ExportCsv(path);
        }
        if (entry == "chart") {
            return Courbes()->ChartTab().SaveImage(path);
        }
        Courbes()->Tabs().setCurrentIndex(1);
        if (!WaitForResult()) {
            return false;
        }
        return Courbes()->MapTab().SaveImage(path);
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    }
    void init() {
        auto recording = std::make_unique<RecordingReporter>();
        reporter = recording.get();
        form = std::make_unique<Form1>(std::move(recording));
        form->show();
        form->findChild<QListWidget*>(QStringLiteral("List1"))->item(4)->setSelected(true);
        form->OpenCourbes();
        QVERIFY(WaitForResult());
    }
    void cleanup() { form.reset(); }

    void aFullDiskLeavesTheOldFileAndSaysSo_data();
    void aFullDiskLeavesTheOldFileAndSaysSo();
    void aFolderThatCannotTakeTheFileIsNamed_data();
    void aFolderThatCannotTakeTheFileIsNamed();
    void onlyTheFormatsWrittenAreTaken_data();
    void onlyTheFormatsWrittenAreTaken();
    void aReplacedFileKeepsItsLinkAndPermissions();
    void everyCauseIsFrench();
    void failedSavesAreTitledForFiles();
    void theDialogRefusesAnotherFormatAndStaysOpen();
    void theDialogIsFrenchAndReadsNoFile();
};

void FileSavingTest::aFullDiskLeavesTheOldFileAndSaysSo_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("report") << "report"
                            << "rapport.txt";
    QTest::newRow("CSV") << "csv"
                         << "courbes.csv";
    for (const char* suffix : {"png", "jpg", "jpeg", "svg", "pdf"}) {
        QTest::addRow("chart %s", suffix) << "chart" << QStringLiteral("courbes.") + suffix;
        QTest::addRow("map %s", suffix) << "map" << QStringLiteral("carte.") + suffix;
    }
}

// Full at once, half way, and one byte short: the old file stays as it was, no temporary is
// left beside it, and the message names the file and the cause.
void FileSavingTest::aFullDiskLeavesTheOldFileAndSaysSo() {
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString whole = folder.filePath(QStringLiteral("entier-") + name);
    QVERIFY(Save(entry, whole));
    const qint64 size = QFileInfo(whole).size();
    QVERIFY(size > 10);
    QVERIFY(reporter->fileErrors.isEmpty());

    const QString path = folder.filePath(name);
    const QByteArray old = QByteArray("ancien contenu\n").repeated(300);
    Write(path, old);
    const QStringList files = Entries(folder.path());
    for (const qint64 room : {qint64(0), size / 2, size - 1}) {
        const levy::test::FullDiskForSaves full(room);
        QVERIFY2(!Save(entry, path), qPrintable(QString::number(room)));
        QCOMPARE(Contents(path), old);
        QCOMPARE(Entries(folder.path()), files);
        QCOMPARE(reporter->fileErrors.last(),
                 QString::fromUtf8("Impossible d'écrire le fichier « %1 » : le disque est plein.")
                     .arg(path));
    }
    QCOMPARE(reporter->fileErrors.size(), 3);
    QVERIFY(reporter->errors.isEmpty());

    QVERIFY(Save(entry, path));  // room again: the new file replaces the old one whole
    QCOMPARE(QFileInfo(path).size(), size);
}

void FileSavingTest::aFolderThatCannotTakeTheFileIsNamed_data() {
    QTest::addColumn<QString>("where");  // beneath the test's folder
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing folder") << "absent/courbes.png"
                                    << "le dossier n'existe pas";
    QTest::newRow("beneath a file")
        << "fichier/courbes.png" << QString::fromUtf8("un élément du chemin n'est pas un dossier");
    QTest::newRow("a folder of that name") << "dossier.png"
                                           << "c'est un dossier";
    QTest::newRow("a name too long") << QString(300, 'n') + ".png"
                                     << "le nom est trop long";
}

void FileSavingTest::aFolderThatCannotTakeTheFileIsNamed() {
    QFETCH(QString, where);
    QFETCH(QString, cause);
    QTemporaryDir folder;
    Write(folder.filePath("fichier"), "un fichier");
    QVERIFY(QDir(folder.path()).mkdir("dossier.png"));
    const QStringList before = Entries(folder.path());
    const QString path = folder.filePath(where);
    QVERIFY(!Save("chart", path));
    QCOMPARE(
        reporter->fileErrors,
        QStringList(
            QString::fromUtf8("Impossible d'écrire le fichier « %1 » : %2.").arg(path, cause)));
    QCOMPARE(Entries(folder.path()), before);
}

void FileSavingTest::onlyTheFormatsWrittenAreTaken_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const QString images = ". Choisissez .png, .pdf, .svg, .jpg ou .jpeg.";
    QTest::newRow("BMP") << "chart"
                         << "courbes.bmp"
                         << QString::fromUtf8(
                                "« courbes.bmp » : l'extension « .bmp » n'est pas "
                                "proposée") +
                                images;
    QTest::newRow("GIF map") << "map"
                             << "carte.gif"
                             << QString::fromUtf8(
                                    "« carte.gif » : l'extension « .gif » n'est pas "
                                    "proposée") +
                                    images;
    QTest::newRow("no suffix") << "chart"
                               << "courbes"
                               << QString::fromUtf8("« courbes » : le nom n'a pas d'extension") +
                                      images;
    QTest::newRow("CSV as text") << "csv"
                                 << "courbes.txt"
                                 << QString::fromUtf8(
                                        "« courbes.txt » : l'extension « .txt » "
                                        "n'est pas proposée. Choisissez .csv.");
    QTest::newRow("report as PDF") << "report"
                                   << "rapport.pdf"
                                   << QString::fromUtf8(
                                          "« rapport.pdf » : l'extension « .pdf » "
                                          "n'est pas proposée. Choisissez .txt.");
}

void FileSavingTest::onlyTheFormatsWrittenAreTaken() {
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    QVERIFY(!Save(entry, folder.filePath(name)));
    QCOMPARE(reporter->fileErrors, QStringList(refusal));
    QVERIFY(Entries(folder.path()).isEmpty());
    // A suffix in capitals is the same format.
    QVERIFY(Save("chart", folder.filePath("COURBES.PNG")));
    QVERIFY(QImage(folder.filePath("COURBES.PNG"), "PNG").width() > 0);
}

void FileSavingTest::aReplacedFileKeepsItsLinkAndPermissions() {
    QTemporaryDir folder;
    const QString target = folder.filePath("vrai.csv");
    Write(target, "ancien");
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    const QString link = folder.filePath("lien.csv");
    QVERIFY(QFile::link(target, link));
    QVERIFY(Save("csv", link));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(Contents(target).startsWith("longueur_m,7100,toutes\n"));
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(Entries(folder.path()), QStringList({"lien.csv", "vrai.csv"}));
}

void FileSavingTest::everyCauseIsFrench() {
    const std::pair<int, const char*> causes[] = {
        {ENOSPC, "le disque est plein"},
        {EDQUOT, "votre quota de disque est atteint"},
        {EROFS, "le disque est en lecture seule"},
        {EACCES, "vous n'avez pas le droit d'écrire à cet endroit"},
        {EPERM, "vous n'avez pas le droit d'écrire à cet endroit"},
        {ENOENT, "le dossier n'existe pas"},
        {EIO, "erreur d'entrée-sortie du disque"},
        {EFBIG, "le fichier serait trop grand pour ce disque"},
        {ENOMEM, "la mémoire est insuffisante"},
        {EXDEV, "erreur du système n° 18"},
    };
    for (const auto& [error, cause] : causes) {
        QCOMPARE(levy::window::FileErrorCause(error), QString::fromUtf8(cause));
    }
}

void FileSavingTest::failedSavesAreTitledForFiles() {
    QStringList titles;
    const auto closeTheBox = [&titles] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            titles << box->windowTitle();
            box->accept();
        }
    };
    levy::window::MessageBoxErrorReporter boxes;
    QTimer::singleShot(0, closeTheBox);
    boxes.ShowFileError(nullptr, QStringLiteral("Impossible d'écrire"));
    QTimer::singleShot(0, closeTheBox);
    boxes.ShowError(nullptr, QStringLiteral("Division par zéro"));
    QCOMPARE(titles, QStringList({"Enregistrement impossible", "Erreur de calcul"}));
}

void FileSavingTest::theDialogRefusesAnotherFormatAndStaysOpen() {
    QTemporaryDir folder;
    levy::window::SaveDialog dialog(form.get(), *reporter, QStringLiteral("Enregistrer l'image"),
                                    folder.filePath("courbes.bmp"), levy::window::ImageFormats());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(reporter->fileErrors.size(), 1);
    QVERIFY(reporter->fileErrors.first().startsWith(QString::fromUtf8("« courbes.bmp » :")));

    // A name without a suffix takes the chosen format's.
    dialog.selectNameFilter(QStringLiteral("Image JPEG (*.jpg *.jpeg)"));
    emit dialog.filterSelected(QStringLiteral("Image JPEG (*.jpg *.jpeg)"));
    dialog.selectFile(folder.filePath("courbes"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.ChosenPath(), folder.filePath("courbes.jpg"));
    QCOMPARE(reporter->fileErrors.size(), 1);
}

// A file without a suffix that a content sniffer would call a PDF; a folder; a file's size and
// date: as in French, whatever LANG says.
void FileSavingTest::theDialogIsFrenchAndReadsNoFile() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("sous-dossier"));
    Write(folder.filePath("sans-extension"), "%PDF-1.4\n%%EOF\n");
    Write(folder.filePath("vide.txt"), "");
    const QDateTime modified(QDate(2024, 12, 22), QTime(15, 4));
    {
        QFile file(folder.filePath("vide.txt"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    levy::window::SaveDialog dialog(form.get(), *reporter, QStringLiteral("Exporter CSV"),
                                    folder.filePath("courbes.csv"),
                                    {{QStringLiteral("Tout"), {QStringLiteral("csv")}}});
    dialog.setNameFilter(QStringLiteral("Tout (*)"));
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view != nullptr);
    QAbstractItemModel* model = view->model();
    const auto row = [&](const char* name) -> QStringList {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r) {
            if (model->index(r, 0, root).data().toString() == QLatin1String(name)) {
                QStringList cells;
                for (int c = 0; c < 4; ++c) {
                    cells << model->index(r, c, root).data().toString();
                }
                return cells;
            }
        }
        return {};
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            return row("vide.txt").size() == 4 && !row("vide.txt")[2].isEmpty() &&
                   !row("sans-extension").value(2).isEmpty() &&
                   !row("sous-dossier").value(2).isEmpty();
        },
        10000));
    QCOMPARE(row("sous-dossier")[2], QStringLiteral("Dossier"));
    QCOMPARE(row("sans-extension")[2], QStringLiteral("Fichier"));
    QCOMPARE(row("vide.txt")[1], QStringLiteral("0 octet"));
    QCOMPARE(row("vide.txt")[3], QStringLiteral("22/12/2024 15:04"));
    QVERIFY2(row("vide.txt")[2] != QStringLiteral("plain text document"),
             qPrintable(row("vide.txt")[2]));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!levy::window::InstallFrenchTranslations(app)) {
        std::fputs("qtbase_fr.qm introuvable : qt6-translations-l10n est-il installé ?\n", stderr);
        return 1;
    }
    FileSavingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_saving_test.moc"
