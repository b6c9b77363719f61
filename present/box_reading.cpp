// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/box_reading.h"

#include "calc/calculation_error.h"
#include "calc/decimal_text.h"

namespace levy::present {
namespace {

// A CalculationError becomes none, so PartlyReadBoxText has nothing to report and the fault is
// left for the calculation to tell.
std::optional<BoxTextReading> ReadingOf(std::string_view typed) {
    try {
        return ReadBoxText(typed);
    } catch (const CalculationError&) {
        return std::nullopt;
    }
}

// A screen quotes at most this many characters of a text, so that a pasted page stays a hint.
constexpr std::size_t kLongestQuote = 40;

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx; the mask keeps the two
// top bits, so "é" (C3 A9) counts once, at C3.
bool StartsACharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
}

}  // namespace

std::string InGuillemets(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The count moves only on a first byte, and the cut falls where the 41st character starts,
        // so a character of several bytes is never split.
        if (StartsACharacter(text[i]) && ++characters > kLongestQuote) {
            return "« " + std::string(text.substr(0, i)) + "… »";
        }
    }
    return "« " + std::string(text) + " »";
}

std::optional<Problem> PartlyReadBoxText(std::string_view typed, Quoting quoted) {
    const std::optional<BoxTextReading> reading = ReadingOf(typed);
    if (!reading || reading->ignored.empty()) {
        return std::nullopt;
    }
    if (!reading->holdsANumber) {
        return Problem{Issue::BoxTextNotANumber, Quantity::None, {}, {}, {quoted(typed)}};
    }
    return Problem{Issue::BoxTextPartlyRead,
                   Quantity::None,
                   {reading->value},
                   {},
                   {quoted(typed), quoted(reading->ignored)}};
}

std::optional<BoxReadingNote> NoteOnBoxText(std::string_view typed) {
    const std::optional<Problem> problem = PartlyReadBoxText(typed, InGuillemets);
    if (!problem) {
        return std::nullopt;
    }
    // BoxTextNotANumber carries no number, and front() on an empty vector is undefined, so the
    // hint is then worded with 0.
    const double value = problem->numbers.empty() ? 0.0 : problem->numbers.front();
    return BoxReadingNote{ProblemSentence(*problem),
                          ProblemSentence({Issue::BoxTextReadAs, Quantity::None, {value}})};
}

}  // namespace levy::present
