// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the window is drawn in.
#pragma once

#include <QFont>

namespace levy::window {

// Narrow enough for every label to fit its fixed box (fonts-liberation).
QFont DialogFont();

// The band list's font: Courier New 12 point, or its metric twin.
QFont BandListFont();

}  // namespace levy::window
