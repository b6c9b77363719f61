// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/key_words.h"

#include <gtest/gtest.h>

#include <string>

namespace levy {
namespace {

TEST(WithoutFrenchAccents, TurnsEachAccentedLetterIntoItsPlainOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"échelle", "echelle"},
        {"mesuré", "mesure"},
        {"modèle", "modele"},
        {"àâ çéèêë îï ô ùûü ÿ", "aa ceeee ii o uuu y"},
        {"ÀÂ ÇÉÈÊË ÎÏ Ô ÙÛÜ", "AA CEEEE II O UUU"},
        {"œil Œuvre", "oeil OEuvre"},
        // The same letters written as a plain one and its accent (NFD, as macOS's file names).
        {"e\u0301chelle mode\u0300le\u0302 c\u0327a\u0308", "echelle modele ca"},
        {"E\u0301", "E"},
        {"echelle", "echelle"},
        {"", ""},
        // What is no French accented letter stays, a byte of no character too.
        {"Ω µH ñ n\u0303 o\u0304", "Ω µH ñ n\u0303 o\u0304"},
        {"\xC3", "\xC3"},
        {"e\xC3\xA9\xFF", "ee\xFF"},
    };
    for (const auto& [typed, plain] : cases) {
        EXPECT_EQ(WithoutFrenchAccents(typed), plain) << typed;
    }
}

}  // namespace
}  // namespace levy
