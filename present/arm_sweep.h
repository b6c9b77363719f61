// SPDX-License-Identifier: GPL-3.0-or-later
// The arms a map sweeps, from the map tab's three fields, the page's, or the command line's
// MIN:MAX:PAS: one set of limits, each front end naming the first fault its way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/arm_map.h"

namespace levy::present {

// A length in metres with at most two decimals, a comma or a point, blanks around: whole
// centimetres. None for anything else, an empty or negative text included.
std::optional<long long> ReadCentimetres(std::string_view text);

// What breaks the limits of a sweep, among the lengths that read; more than one may hold.
struct ArmSweepFaults {
    bool firstTooLong = false;  // each length is kLongestSweptArmCm at most
    bool lastTooLong = false;
    bool stepTooLong = false;
    bool lastBeforeFirst = false;
    bool zeroStep = false;
    bool tooManyArms = false;  // kMostArms at most, told only once all three read and the rest hold
};

ArmSweepFaults FaultsOf(std::optional<long long> firstCm, std::optional<long long> lastCm,
                        std::optional<long long> stepCm);

// The map tab's and the page's fields, each with its own hint.
struct ArmSweepReading {
    std::optional<ArmSweep> sweep;  // none while a hint is shown
    std::string fromHint;           // French, each empty when its field reads
    std::string toHint;
    std::string stepHint;
};

ArmSweepReading ReadArmSweep(std::string_view from, std::string_view to, std::string_view step);

// The command line's --carte-bras MIN:MAX:PAS, lengths as levy::ReadCentimetres reads them:
// the sweep, or why not, in the words the option's message puts in brackets.
struct ArmSweepOption {
    std::optional<ArmSweep> sweep;
    std::string why;
};

ArmSweepOption ReadArmSweepOption(std::string_view text);

}  // namespace levy::present
