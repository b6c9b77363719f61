// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends say of a main box's text that "Calculer" reads only in part: "67ft" is
// read as 67 and "ft" is left out. The reading itself is calc/'s ReadBoxText, unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "problems/problem.h"

namespace levy::present {

using Quoting = std::string (*)(std::string_view text);

// The problem, its texts quoted by the front end's own rule; none when the whole text is read,
// and none for a number too large, which the calculation tells itself.
std::optional<Problem> PartlyReadBoxText(std::string_view typed, Quoting quoted);

// A text within guillemets as a screen quotes it: its first 40 characters, then "…".
std::string InGuillemets(std::string_view text);

// The same for a screen: the sentence, and the short hint beside the box ("Lu comme 67.").
struct BoxReadingNote {
    std::string sentence;
    std::string hint;
};
std::optional<BoxReadingNote> NoteOnBoxText(std::string_view typed);

}  // namespace levy::present
