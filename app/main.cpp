// levyline: the window for choosing the line length of a Lévy antenna.
#include <QApplication>

#include "form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("levyline"));
    QApplication::setApplicationVersion(QStringLiteral(LEVYLINE_VERSION));
    levy::window::Form1 form;
    form.show();
    return QApplication::exec();
}
