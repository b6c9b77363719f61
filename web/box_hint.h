// SPDX-License-Identifier: GPL-3.0-or-later
// What the page says beside a main box whose text is not wholly a number: "Calculer" still
// reads it as the window and the command line do, and the hint tells what that reading is.
#pragma once

#include <string>
#include <string_view>

namespace levy::web {

// Empty when the reading takes the whole text (or the text is empty, which reads 0 as
// documented; or ends in a number left unfinished, "1e"); otherwise a French sentence naming
// the value that "Calculer" uses. What the reading leaves out is told by calc/'s ReadBoxText.
std::string BoxReadingHint(std::string_view text);

// The box's tooltip for the same texts: what is read and what is left out, "« 67ft » lu comme
// 67 ; « ft » est ignoré."; empty when the hint is.
std::string BoxReadingTitle(std::string_view text);

}  // namespace levy::web
