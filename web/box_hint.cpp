// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/box_hint.h"

#include <algorithm>
#include <string>

#include "analysis/option_values.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"

namespace levy::web {
namespace {

// As the box is read: commas turned into points, blanks dropped wherever they stand.
std::string AsRead(std::string_view text) {
    // "1 234,5" comes out as "1234.5". A text made of blanks alone comes out empty, and
    // BoxReadingHint then gives no hint.
    std::string compact;
    for (const char c : text) {
        if (c == ',') {
            compact += '.';
        } else if (c != ' ' && c != '\t' && c != '\n') {
            compact += c;
        }
    }
    return compact;
}

bool IsDigitOf(char c, bool hexadecimal) {
    // 0 to 7 are digits in both radixes, so they pass before the radix is looked at; '8' passes in
    // hexadecimal and fails in octal.
    if (c >= '0' && c <= '7') {
        return true;
    }
    if (!hexadecimal) {
        return false;
    }
    return (c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool StartsWholeNumberForm(std::string_view text) {
    return text.size() >= 2 && text[0] == '&' &&
           (text[1] == 'h' || text[1] == 'H' || text[1] == 'o' || text[1] == 'O');
}

// "&H1F", "&o17": the whole-number forms the boxes have always taken.
bool IsWholeNumberText(std::string_view text) {
    // Three characters at least: "&H" alone has no digit, and std::all_of over an empty range
    // would answer true.
    if (text.size() < 3 || !StartsWholeNumberForm(text)) {
        return false;
    }
    const char radix = text[1];
    const bool hexadecimal = radix == 'h' || radix == 'H';
    return std::all_of(text.begin() + 2, text.end(),
                       [hexadecimal](char c) { return IsDigitOf(c, hexadecimal); });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] digit, or [sign] point digit: the reading finds a number there.
bool StartsWithNumber(std::string_view text) {
    // At most one sign, then one point, is stepped over: "-.5" leaves "5" and passes, "-" leaves
    // nothing and fails. The view is a copy, so the caller's text keeps its start.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
    }
    return !text.empty() && IsDigit(text.front());
}

std::string WithDecimalComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

std::string BoxReadingHint(std::string_view text) {
    const std::string compact = AsRead(text);
    // All the tests work on the compact text, the same one that ParseNumber gets below, so the
    // hint and the value speak of one reading.
    if (compact.empty() || ReadStrictNumber(compact) || IsWholeNumberText(compact)) {
        return {};
    }
    double value = 0.0;
    try {
        value = ParseNumber(compact);
    } catch (const CalculationError&) {
        return {};  // "Calculer" says why itself
    }
    const std::string read = WithDecimalComma(NumberInText(value));
    // "abc" has neither start and gets the fixed sentence. A text such as "&H1G" fails
    // IsWholeNumberText but has the whole-number start, so if ParseNumber accepts it the hint
    // names the value read.
    if (!StartsWithNumber(compact) && !StartsWholeNumberForm(compact)) {
        return "Ce texte n'est pas un nombre : « Calculer » le lit 0.";
    }
    return "Seul le début se lit : « Calculer » lit " + read + ".";
}

}  // namespace levy::web
