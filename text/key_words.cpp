// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/key_words.h"

#include <array>

namespace levy {
namespace {

// Replaces French accented letters in UTF-8 text in a single pass from left to right. At each
// position the table is searched for an entry that begins the remaining text; a match is replaced
// whole, and otherwise one byte is copied.
struct PlainLetter {
    std::string_view accented;
    std::string_view plain;
};

// The accents written as marks after their letter (NFD) go as the letters that carry them.
constexpr std::array<PlainLetter, 39> kPlainLetters = {{
    {"à", "a"},     {"â", "a"},     {"ä", "a"},     {"ç", "c"},  {"è", "e"},     {"é", "e"},
    {"ê", "e"},     {"ë", "e"},     {"î", "i"},     {"ï", "i"},  {"ô", "o"},     {"ö", "o"},
    {"ù", "u"},     {"û", "u"},     {"ü", "u"},     {"ÿ", "y"},  {"œ", "oe"},    {"À", "A"},
    {"Â", "A"},     {"Ä", "A"},     {"Ç", "C"},     {"È", "E"},  {"É", "E"},     {"Ê", "E"},
    {"Ë", "E"},     {"Î", "I"},     {"Ï", "I"},     {"Ô", "O"},  {"Ö", "O"},     {"Ù", "U"},
    {"Û", "U"},     {"Ü", "U"},     {"Ÿ", "Y"},     {"Œ", "OE"}, {"\u0300", ""}, {"\u0301", ""},
    {"\u0302", ""}, {"\u0308", ""}, {"\u0327", ""},
}};

}  // namespace

std::string WithoutFrenchAccents(std::string_view text) {
    std::string plain;
    // Enough for any input, as no replacement is longer than its letter: "œ" takes two bytes, as
    // does "oe".
    plain.reserve(text.size());
    while (!text.empty()) {
        const PlainLetter* found = nullptr;
        for (const PlainLetter& letter : kPlainLetters) {
            if (text.starts_with(letter.accented)) {
                found = &letter;
                break;
            }
        }
        if (found != nullptr) {
            plain += found->plain;
            text.remove_prefix(found->accented.size());
        } else {
            plain += text.front();
            text.remove_prefix(1);
        }
    }
    return plain;
}

}  // namespace levy
