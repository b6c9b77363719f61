// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the power sent through a network and of its parts' ratings: what each one
// reads, and how they reach the network once every argument is read.
#pragma once

#include <string>

namespace levy::cli {

struct Reading;

void SetPower(Reading& reading, const std::string& text);
void SetCapacitorRating(Reading& reading, const std::string& text);
void SetCoilVoltageRating(Reading& reading, const std::string& text);
void SetCoilCurrentRating(Reading& reading, const std::string& text);
void SetRatingsPreset(Reading& reading, const std::string& text);

// The defaults the help names.
std::string PowerDefault();
std::string NoRating();

// Into both networks, so that the one chosen has them; refused with the box, which has no
// parts. Throws UsageError.
void ApplyPower(Reading& reading);

}  // namespace levy::cli
