// SPDX-License-Identifier: GPL-3.0-or-later
// The words a user types for a choice ("échelle", "mesuré"), looked up whatever French accents
// they carry: the screens write them accented, the command line's keys are plain.
#pragma once

#include <string>
#include <string_view>

namespace levy {

// The UTF-8 text with each French accented letter as its plain one ("é" as "e", "Ç" as "C") and
// "œ" as "oe", the same accents written as marks after their letter ("e\u0301") dropped; every
// other byte, invalid ones too, stays as it is.
std::string WithoutFrenchAccents(std::string_view text);

}  // namespace levy
