// SPDX-License-Identifier: GPL-3.0-or-later
// What the page says beside a main box whose text is not wholly a number: "Calculer" still
// reads it as the window and the command line do, and the hint tells what that reading is.
#pragma once

#include <string>
#include <string_view>

namespace levy::web {

// Empty when the whole text is the number read (or empty, which reads 0 as documented);
// otherwise a French sentence naming the value that "Calculer" uses.
std::string BoxReadingHint(std::string_view text);

}  // namespace levy::web
