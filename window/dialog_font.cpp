// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dialog_font.h"

namespace levy::window {

// Sizes are in pixels of the 96 dpi grid the controls are placed on, so that text and
// boxes scale together on any screen.

QFont DialogFont() {
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);  // 9 points
    return font;
}

QFont BandListFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);  // 12 points
    return font;
}

}  // namespace levy::window
