// Writes the pictures of the window that the README shows: as it opens, and after a
// calculation with 7100 kHz selected.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

#include "form1.h"

namespace {

bool Save(QWidget& window, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "levyline-screenshots : impossible d'écrire %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    levy::window::Form1 form;
    form.show();
    QApplication::processEvents();
    bool saved = Save(form, folder, "window-at-start.png");

    form.findChild<QListWidget*>(QStringLiteral("List1"))->item(4)->setSelected(true);
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    saved = Save(form, folder, "window-after-calculation.png") && saved;
    return saved ? 0 : 1;
}
