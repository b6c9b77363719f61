// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in French whatever the locale; CTest runs this under LANG=C and under
// LANG=fr_FR.UTF-8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

#include "window/dialog_font.h"
#include "window/error_reporter.h"
#include "window/form1.h"
#include "window/french_texts.h"

namespace {

// A menu entry as the user reads it: without its accelerator mark and its shortcut.
QString Shown(const QAction* action) {
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

QStringList Entries(QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            entries << Shown(action);
        }
    }
    return entries;
}

// What an editable box offers, as Qt's French catalogue words it.
const QStringList kEditableBoxEntries = {
    QStringLiteral("Annuler"),
    QStringLiteral("Rétablir"),
    QStringLiteral("Couper"),
    QStringLiteral("Copier"),
    QStringLiteral("Coller"),
    QStringLiteral("Supprimer"),
    QStringLiteral("Tout sélectionner"),
};

std::unique_ptr<QMenu> ContextMenuOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        return std::unique_ptr<QMenu>(line->createStandardContextMenu());
    }
    return std::unique_ptr<QMenu>(qobject_cast<QPlainTextEdit*>(box)->createStandardContextMenu());
}

class ContextMenuTest : public testing::TestWithParam<const char*> {};

TEST_P(ContextMenuTest, EveryEntryIsFrench) {
    levy::window::Form1 form;
    auto* box = form.findChild<QWidget*>(QString::fromLatin1(GetParam()));
    ASSERT_NE(box, nullptr);
    const std::unique_ptr<QMenu> menu = ContextMenuOf(box);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Entries(*menu), kEditableBoxEntries) << qPrintable(Entries(*menu).join(u", "));
}

INSTANTIATE_TEST_SUITE_P(EveryBox, ContextMenuTest,
                         testing::Values("Text3", "Text1", "Text2", "Text4", "Text5"));

TEST(ErrorMessageBox, UsesTheWindowsDialogFont) {
    QFont shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        shown = text->font();
        box->accept();
    });
    levy::window::MessageBoxErrorReporter().ShowError(nullptr, QStringLiteral("Division par zéro"));

    const QFont expected = levy::window::DialogFont();
    EXPECT_EQ(shown.family(), expected.family());
    EXPECT_EQ(shown.pixelSize(), expected.pixelSize());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!levy::window::InstallFrenchTranslations(app)) {
        std::fputs("qtbase_fr.qm introuvable : qt6-translations-l10n est-il installé ?\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
