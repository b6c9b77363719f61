// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the pictures of the windows that the README shows: the main window as it opens and
// after a calculation with 7100 kHz selected, and the Courbes window's three tabs for 3650,
// 7100 and 14150 kHz at medium impedance; then those of the manual's worked examples, in
// manuel/images/.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "window/courbes/courbes_window.h"
#include "window/courbes/impedance_tab.h"
#include "window/form1.h"
#include "window/french_texts.h"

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

void SelectBands(levy::window::Form1& form, std::initializer_list<int> rows) {
    auto* list = form.findChild<QListWidget*>(QStringLiteral("List1"));
    list->clearSelection();
    for (int row : rows) {
        list->item(row)->setSelected(true);
    }
}

void WaitForResult(const levy::window::CourbesWindow& courbes) {
    const QDeadlineTimer deadline(30000);
    while (courbes.IsCalculating() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
}

// Only to look at: the smallest window, then every band whole at a larger one.
void SaveSmallAndWholeBand(levy::window::Form1& form, levy::window::CourbesWindow& courbes,
                           const QDir& folder) {
    const QSize size = courbes.size();
    courbes.resize(courbes.minimumSize());
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-small.png");
    courbes.resize(1200, 860);
    courbes.findChild<QCheckBox*>(QStringLiteral("wholeBand"))->setChecked(true);
    SelectBands(form, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-all.png");
    courbes.resize(size);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-all-default-size.png");
    courbes.findChild<QCheckBox*>(QStringLiteral("wholeBand"))->setChecked(false);
    SelectBands(form, {});
    QString many;
    for (int khz = 14150; khz < 14185; ++khz) {
        many += QString::number(khz) + QLatin1Char(';');
    }
    courbes.findChild<QLineEdit*>(QStringLiteral("extraFrequencies"))->setText(many);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-35.png");
    courbes.findChild<QLineEdit*>(QStringLiteral("extraFrequencies"))->clear();
    SelectBands(form, {2, 4, 6});
    courbes.resize(size);
    WaitForResult(courbes);
}

// Only to look at: the L network and the R/X box, then the T again; the T within the air
// variables' ratings behind a real 4:1 balun, then the ideal 1:1 again.
void SaveOtherTuners(levy::window::CourbesWindow& courbes, const QDir& folder) {
    auto* balun = courbes.findChild<QComboBox*>(QStringLiteral("balun"));
    auto* ratings = courbes.findChild<QComboBox*>(QStringLiteral("ratingsPreset"));
    balun->setCurrentIndex(3);
    ratings->setCurrentIndex(1);
    emit ratings->activated(1);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-balun-reel.png");
    balun->setCurrentIndex(0);
    ratings->setCurrentIndex(0);
    for (const char* name : {"capacitorRating", "coilVoltageRating", "coilCurrentRating"}) {
        courbes.findChild<QLineEdit*>(QString::fromLatin1(name))->clear();
    }
    WaitForResult(courbes);
    auto* kind = courbes.findChild<QComboBox*>(QStringLiteral("tunerKind"));
    kind->setCurrentIndex(1);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-l.png");
    kind->setCurrentIndex(2);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-impedance-box.png");
    kind->setCurrentIndex(0);
    WaitForResult(courbes);
}

// Only to look at: the full model's map of 81 arms over the bands chosen, then the simple
// model again.
void SaveFullMap(levy::window::CourbesWindow& courbes, const QDir& folder) {
    const QString fields[] = {QStringLiteral("armFrom"), QStringLiteral("armTo"),
                              QStringLiteral("armStep")};
    const QString texts[] = {QStringLiteral("5"), QStringLiteral("45"), QStringLiteral("0,5")};
    for (int i = 0; i < 3; ++i) {
        courbes.findChild<QLineEdit*>(fields[i])->setText(texts[i]);
    }
    auto* model = courbes.findChild<QComboBox*>(QStringLiteral("mapModel"));
    model->setCurrentIndex(1);
    QApplication::processEvents(QEventLoop::AllEvents, 500);
    WaitForResult(courbes);
    Save(courbes, folder, "courbes-map-full.png");
    model->setCurrentIndex(0);
    WaitForResult(courbes);
}

bool SaveCourbes(levy::window::Form1& form, const QDir& folder) {
    SelectBands(form, {2, 4, 6});
    form.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
    form.OpenCourbes();
    auto* courbes = form.findChild<levy::window::CourbesWindow*>();
    WaitForResult(*courbes);
    bool saved = Save(*courbes, folder, "courbes-three-bands.png");
    courbes->Tabs().setCurrentIndex(1);
    WaitForResult(*courbes);
    saved = Save(*courbes, folder, "courbes-map-three-bands.png") && saved;
    if (qEnvironmentVariableIsSet("LEVYLINE_SHOT_ALL")) {
        SelectBands(form, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        WaitForResult(*courbes);
        Save(*courbes, folder, "courbes-map-all.png");
        SaveFullMap(*courbes, folder);
        SelectBands(form, {2, 4, 6});
    }
    courbes->Tabs().setCurrentIndex(2);
    if (qEnvironmentVariableIsSet("LEVYLINE_SHOT_ALL")) {
        QApplication::processEvents();
        Save(*courbes, folder, "courbes-impedance-waiting.png");
    }
    WaitForResult(*courbes);
    saved = Save(*courbes, folder, "courbes-impedance-three-bands.png") && saved;
    if (qEnvironmentVariableIsSet("LEVYLINE_SHOT_ALL")) {
        SaveSmallAndWholeBand(form, *courbes, folder);
        SaveOtherTuners(*courbes, folder);
    }
    // Only to look at: the tab from a measurement file taken at the shack end of 20 m.
    if (qEnvironmentVariableIsSet("LEVYLINE_SHOT_MEASURED")) {
        courbes->findChild<QLineEdit*>(QStringLiteral("measuredThrough"))
            ->setText(QStringLiteral("20"));
        courbes->ImpedanceTab().UseMeasurementFile(qEnvironmentVariable("LEVYLINE_SHOT_MEASURED"));
        WaitForResult(*courbes);
        Save(*courbes, folder, "courbes-impedance-measured.png");
        courbes->findChild<QComboBox*>(QStringLiteral("antennaSource"))->setCurrentIndex(0);
        WaitForResult(*courbes);
    }
    return saved;
}

void SetBox(levy::window::Form1& form, const char* name, const char* text) {
    form.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
}

void Calculate(levy::window::Form1& form) {
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
}

// The manual's examples: a 2 × 20 m doublet on 80, 40 and 20 m, lines up to 30 m, at low
// impedance in every tab, and its full model over all 13 bands; then the map of arms for
// 2 × 13,5 m at medium impedance.
bool SaveManualPictures(levy::window::Form1& form, const QDir& folder) {
    const QString images = QStringLiteral("manuel/images");
    if (!folder.mkpath(images)) {
        std::fprintf(stderr, "levyline-screenshots : impossible de créer %s\n",
                     qPrintable(folder.filePath(images)));
        return false;
    }
    const QDir manual(folder.filePath(images));
    auto* courbes = form.findChild<levy::window::CourbesWindow*>();
    SetBox(form, "Text4", "20");
    SetBox(form, "Text5", "30");
    SelectBands(form, {2, 4, 6});
    form.findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
    Calculate(form);
    bool saved = Save(form, manual, "fenetre-2x20.png");
    courbes->Tabs().setCurrentIndex(0);
    WaitForResult(*courbes);
    saved = Save(*courbes, manual, "courbes-2x20.png") && saved;
    // The manual's worked example judges by the R/X box, whose margins it discusses.
    courbes->Tabs().setCurrentIndex(2);
    auto* kind = courbes->findChild<QComboBox*>(QStringLiteral("tunerKind"));
    kind->setCurrentIndex(2);
    WaitForResult(*courbes);
    saved = Save(*courbes, manual, "impedance-2x20.png") && saved;
    kind->setCurrentIndex(0);
    WaitForResult(*courbes);
    // "Toutes": the 13 bands with the default T network, in a window large enough for the
    // table under the pointer to show every one of them.
    const QSize size = courbes->size();
    courbes->resize(1440, 1240);
    SelectBands(form, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    WaitForResult(*courbes);
    saved = Save(*courbes, manual, "impedance-2x20-toutes.png") && saved;
    SelectBands(form, {2, 4, 6});
    courbes->resize(size);
    WaitForResult(*courbes);
    SetBox(form, "Text4", "13,5");
    form.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
    courbes->Tabs().setCurrentIndex(1);
    WaitForResult(*courbes);
    return Save(*courbes, manual, "carte-2x13-5.png") && saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!levy::window::InstallFrenchTranslations(app)) {
        std::fprintf(stderr, "levyline-screenshots : textes français de Qt introuvables\n");
    }
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    // The pictures show the options' defaults, whatever this user chose.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    levy::window::Form1 form;
    form.show();
    QApplication::processEvents();
    bool saved = Save(form, folder, "window-at-start.png");

    SelectBands(form, {4});
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    saved = Save(form, folder, "window-after-calculation.png") && saved;
    saved = SaveCourbes(form, folder) && saved;
    saved = SaveManualPictures(form, folder) && saved;
    return saved ? 0 : 1;
}
