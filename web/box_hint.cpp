// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/box_hint.h"

#include <optional>

#include "present/box_reading.h"
#include "problems/problem.h"
#include "text/number_text.h"

namespace levy::web {

std::string BoxReadingHint(std::string_view text) {
    // None for a number too large, which "Calculer" tells itself.
    const std::optional<Problem> problem = present::PartlyReadBoxText(text, present::InGuillemets);
    if (!problem) {
        return {};
    }
    // This case has its own sentence and must return first: the one below takes the front of
    // problem->numbers as the value read, as 67 for "67ft".
    if (problem->issue == Issue::BoxTextNotANumber) {
        return "Ce texte n'est pas un nombre : « Calculer » le lit 0.";
    }
    return "Seul le début se lit : « Calculer » lit " +
           NumberInFrenchText(problem->numbers.front()) + ".";
}

std::string BoxReadingTitle(std::string_view text) {
    // The same call with the same arguments as in BoxReadingHint, so hint and tooltip agree on
    // which texts have a problem.
    const std::optional<Problem> problem = present::PartlyReadBoxText(text, present::InGuillemets);
    return problem ? ProblemSentence(*problem) : std::string();
}

}  // namespace levy::web
